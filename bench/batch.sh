#!/usr/bin/env bash
# Times Morvane against cp on the same files, side by side in one run, and
# reports medians, ratios, the instructions the largest model takes and peak
# memory; then runs the micro-benchmarks.
#
#   bench/batch.sh            build in ./build-bench (or $BUILD_DIR), measure
#   RUNS=20 bench/batch.sh    more runs of the batch timings (default 10)
#
# Everything happens on /dev/shm, so that the disk does not hide the
# converter. The machine should be otherwise idle: the figures are ratios
# between commands timed in the same run, but a busy second core still
# spoils the two-worker speed-up.
set -euo pipefail
cd "$(dirname "$0")/.."

build="${BUILD_DIR:-build-bench}"
runs="${RUNS:-10}"

bench/build.sh "$build" morvane-cli make_corpus make_largest CodecsBench StripExpansionBench ConversionBench

cli="$PWD/$build/src/cli/morvane-cli"
work="$(mktemp -d /dev/shm/morvane-bench.XXXXXX)"
trap 'rm -rf "$work"' EXIT

# cp copies a pristine corpus; the converter writes its objects beside its
# own copy of the same files. Both overwrite their earlier outputs.
mkdir "$work/cp" "$work/cli" "$work/copy"
"$build/bench/make_corpus" "$work/cp" >"$work/corpus.txt"
cp "$work"/cp/*.gmt "$work/cli/"
"$build/bench/make_largest" "$work/largest.gmt"

echo "Machine: $(nproc) cores, $(uptime | sed 's/.*load average/load average/')"
echo "Corpus: $(cat "$work/corpus.txt"); largest model: $(stat -c %s "$work/largest.gmt") bytes"
echo

# hyperfine's CSV: command,mean,stddev,median,user,system,min,max (seconds).
median_ms() { awk -F, -v row="$2" 'NR == row + 1 { printf "%.1f", $4 * 1000 }' "$1"; }
# Mean user + system time: CPU the command itself spent, which a busy
# machine inflates far less than the time that passes.
cpu_ms() { awk -F, -v row="$2" 'NR == row + 1 { printf "%.1f", ($5 + $6) * 1000 }' "$1"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

hyperfine -N --style basic --warmup 2 --runs "$runs" --export-csv "$work/batch.csv" \
    -n "cp corpus" "cp -rT $work/cp $work/copy" \
    -n "morvane-cli -j 1" "$cli -q --seed 1 -j 1 $work/cli" \
    -n "morvane-cli -j 2" "$cli -q --seed 1 -j 2 $work/cli"
echo
hyperfine -N --style basic --warmup 5 --runs $((runs * 5)) --export-csv "$work/largest.csv" \
    -n "cp largest" "cp $work/largest.gmt $work/copy/largest.gmt" \
    -n "morvane-cli largest" "$cli -q --seed 1 $work/largest.gmt"

peak_kb() {
    local best=0 kb
    for _ in 1 2 3; do
        kb=$( { /usr/bin/time -f %M "$@" >/dev/null; } 2>&1 | tail -n 1)
        ((kb > best)) && best=$kb
    done
    echo "$best"
}
rss_j1=$(peak_kb "$cli" -q --seed 1 -j 1 "$work/cli")
rss_j2=$(peak_kb "$cli" -q --seed 1 -j 2 "$work/cli")
rss_largest=$(peak_kb "$cli" -q --seed 1 "$work/largest.gmt")

# Instructions do not depend on the machine's load, unlike the timings.
instructions=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null "$cli" -q --seed 1 "$work/largest.gmt" 2>&1 |
    awk '/Collected/ { printf "%.1f", $NF / 1e6 }')

cp_batch=$(median_ms "$work/batch.csv" 1)
j1=$(median_ms "$work/batch.csv" 2)
j2=$(median_ms "$work/batch.csv" 3)
cp_largest=$(median_ms "$work/largest.csv" 1)
largest=$(median_ms "$work/largest.csv" 2)
cpu_cp_batch=$(cpu_ms "$work/batch.csv" 1)
cpu_j1=$(cpu_ms "$work/batch.csv" 2)
cpu_cp_largest=$(cpu_ms "$work/largest.csv" 1)
cpu_largest=$(cpu_ms "$work/largest.csv" 2)

echo
echo "| Measure | Median | Ratio | Target | CPU (user + system) |"
echo "|---|---|---|---|---|"
echo "| cp of the corpus | $cp_batch ms | 1.00 | | $cpu_cp_batch ms |"
echo "| morvane-cli -j 1 on the corpus | $j1 ms | $(ratio "$j1" "$cp_batch") x cp | <= 1.3 | $cpu_j1 ms, $(ratio "$cpu_j1" "$cpu_cp_batch") x cp |"
echo "| morvane-cli -j 2 on the corpus | $j2 ms | $(ratio "$j1" "$j2") x faster than -j 1 | >= 1.8 | |"
echo "| cp of the largest model | $cp_largest ms | 1.00 | | $cpu_cp_largest ms |"
echo "| morvane-cli on the largest model | $largest ms | $(ratio "$largest" "$cp_largest") x cp | <= 1.3 | $cpu_largest ms, $(ratio "$cpu_largest" "$cpu_cp_largest") x cp |"
echo "| instructions, largest model (callgrind) | $instructions million | | <= 15 million | |"
echo "| peak RSS, -j 1 on the corpus | $((rss_j1 / 1024)) MB ($rss_j1 KB) | | < 16 MB | |"
echo "| peak RSS, -j 2 on the corpus | $((rss_j2 / 1024)) MB ($rss_j2 KB) | +$((rss_j2 - rss_j1)) KB | + one set of tables | |"
echo "| peak RSS, largest model | $((rss_largest / 1024)) MB ($rss_largest KB) | | < 16 MB | |"
echo

for b in CodecsBench StripExpansionBench ConversionBench; do
    "$build/bench/$b" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null |
        grep -E '^BM_.*_median'
done
