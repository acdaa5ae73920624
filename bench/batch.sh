#!/usr/bin/env bash
# Times Morvane against cp on the same files, side by side in one run, and
# reports medians, ratios, the instructions each format takes and peak
# memory; then runs the micro-benchmarks.
#
#   bench/batch.sh                  build in ./build-bench (or $BUILD_DIR), measure
#   RUNS=20 bench/batch.sh          more runs of the batch timings (default 10)
#   BEFORE=path/morvane-cli bench/batch.sh
#                                   also time and count another build beside
#                                   this one's, in the same runs (before/after)
#
# Everything happens on /dev/shm (or $BENCH_DIR), so that the disk does not
# hide the converter. The machine should be otherwise idle: the figures are ratios
# between commands timed in the same run, but a busy second core still
# spoils the two-worker speed-up; instruction counts do not depend on the
# load.
set -euo pipefail
cd "$(dirname "$0")/.."

build="${BUILD_DIR:-build-bench}"
runs="${RUNS:-10}"
before="${BEFORE:-}"

bench/build.sh "$build" morvane-cli make_corpus make_largest CodecsBench StripExpansionBench ConversionBench

cli="$PWD/$build/src/cli/morvane-cli"
work="$(mktemp -d "${BENCH_DIR:-/dev/shm}/morvane-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# cp copies a pristine corpus; each converter writes its objects beside its
# own copy of the same files. All overwrite their earlier outputs.
mkdir "$work/cp" "$work/cli" "$work/before" "$work/copy" "$work/halfA" "$work/halfB" "$work/copyA" "$work/copyB"
"$build/bench/make_corpus" "$work/cp" >"$work/corpus.txt"
cp "$work"/cp/*.gmt "$work/cli/"
cp "$work"/cp/*.gmt "$work/before/"
# Two halves of equal size for two cp side by side: the kernel's own
# speed-up on two cores.
i=0
for model in "$work"/cp/*.gmt; do
    if ((i++ % 2 == 0)); then cp "$model" "$work/halfA/"; else cp "$model" "$work/halfB/"; fi
done
"$build/bench/make_largest" "$work/largest.gmt"
"$build/bench/make_largest" --zeros "$work/zeros.gmt"

echo "Machine: $(nproc) cores, $(uptime | sed 's/.*load average/load average/')"
echo "Corpus: $(cat "$work/corpus.txt"); largest model: $(stat -c %s "$work/largest.gmt") bytes"
echo

# hyperfine's CSV: command,mean,stddev,median,user,system,min,max (seconds).
median_ms() { awk -F, -v row="$2" 'NR == row + 1 { printf "%.1f", $4 * 1000 }' "$1"; }
# Mean user and system time: CPU the command itself spent, which a busy
# machine inflates far less than the time that passes.
user_ms() { awk -F, -v row="$2" 'NR == row + 1 { printf "%.1f", $5 * 1000 }' "$1"; }
system_ms() { awk -F, -v row="$2" 'NR == row + 1 { printf "%.1f", $6 * 1000 }' "$1"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

commands=(-n "cp corpus" "cp -rT $work/cp $work/copy"
    -n "morvane-cli -j 1" "$cli -q --seed 1 -j 1 $work/cli"
    -n "morvane-cli -j 2" "$cli -q --seed 1 -j 2 $work/cli")
[[ -n "$before" ]] && commands+=(-n "before -j 1" "$before -q --seed 1 -j 1 $work/before"
    -n "before -j 2" "$before -q --seed 1 -j 2 $work/before")
hyperfine -N --style basic --warmup 2 --runs "$runs" --export-csv "$work/batch.csv" "${commands[@]}"
echo
hyperfine --style basic --warmup 2 --runs "$runs" --export-csv "$work/kernel.csv" \
    -n "cp corpus" "cp -rT $work/cp $work/copy" \
    -n "two cp of half the corpus side by side" \
    "cp -rT $work/halfA $work/copyA & cp -rT $work/halfB $work/copyB; wait"
echo
commands=(-n "cp largest" "cp $work/largest.gmt $work/copy/largest.gmt"
    -n "morvane-cli largest" "$cli -q --seed 1 $work/largest.gmt")
[[ -n "$before" ]] && commands+=(-n "before largest" "$before -q --seed 1 $work/largest.gmt")
hyperfine -N --style basic --warmup 5 --runs $((runs * 5)) --export-csv "$work/largest.csv" "${commands[@]}"

objects=$(cat "$work"/cli/*.lwo | wc -c)
models=$(cat "$work"/cp/*.gmt | wc -c)
echo "Objects of the corpus: $objects bytes, $(ratio "$objects" "$models") x the models"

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
millions() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 | awk '/Collected/ { printf "%.1f", $NF / 1e6 }'
}
echo
echo "| Instructions (callgrind, million) | this tree |$([[ -n "$before" ]] && echo " before |")"
echo "|---|---|$([[ -n "$before" ]] && echo "---|")"
for model in largest zeros; do
    for format in lwo obj gltf; do
        row="| $model, $format | $(millions "$cli" -q --seed 1 --format $format "$work/$model.gmt") |"
        [[ -n "$before" ]] && row+=" $(millions "$before" -q --seed 1 --format $format "$work/$model.gmt") |"
        echo "$row"
    done
done
row="| corpus, lwo, -j 1 | $(millions "$cli" -q --seed 1 -j 1 "$work/cli") |"
[[ -n "$before" ]] && row+=" $(millions "$before" -q --seed 1 -j 1 "$work/before") |"
echo "$row"

cp_batch=$(median_ms "$work/batch.csv" 1)
j1=$(median_ms "$work/batch.csv" 2)
j2=$(median_ms "$work/batch.csv" 3)
cp_largest=$(median_ms "$work/largest.csv" 1)
largest=$(median_ms "$work/largest.csv" 2)
echo
echo "| Measure | Median | Ratio | user, system |"
echo "|---|---|---|---|"
echo "| cp of the corpus | $cp_batch ms | 1.00 | $(user_ms "$work/batch.csv" 1), $(system_ms "$work/batch.csv" 1) ms |"
echo "| morvane-cli -j 1 on the corpus | $j1 ms | $(ratio "$j1" "$cp_batch") x cp | $(user_ms "$work/batch.csv" 2), $(system_ms "$work/batch.csv" 2) ms |"
echo "| morvane-cli -j 2 on the corpus | $j2 ms | $(ratio "$j1" "$j2") x as fast as -j 1 | |"
if [[ -n "$before" ]]; then
    b1=$(median_ms "$work/batch.csv" 4)
    b2=$(median_ms "$work/batch.csv" 5)
    echo "| before -j 1 on the corpus | $b1 ms | $(ratio "$b1" "$cp_batch") x cp | $(user_ms "$work/batch.csv" 4), $(system_ms "$work/batch.csv" 4) ms |"
    echo "| before -j 2 on the corpus | $b2 ms | $(ratio "$b1" "$b2") x as fast as -j 1 | |"
fi
kcp=$(median_ms "$work/kernel.csv" 1)
ktwo=$(median_ms "$work/kernel.csv" 2)
echo "| two cp of half the corpus side by side | $ktwo ms | $(ratio "$kcp" "$ktwo") x as fast as one cp ($kcp ms, through a shell) | |"
echo "| cp of the largest model | $cp_largest ms | 1.00 | $(user_ms "$work/largest.csv" 1), $(system_ms "$work/largest.csv" 1) ms |"
echo "| morvane-cli on the largest model | $largest ms | $(ratio "$largest" "$cp_largest") x cp | $(user_ms "$work/largest.csv" 2), $(system_ms "$work/largest.csv" 2) ms |"
if [[ -n "$before" ]]; then
    bl=$(median_ms "$work/largest.csv" 3)
    echo "| before, largest model | $bl ms | $(ratio "$bl" "$cp_largest") x cp | $(user_ms "$work/largest.csv" 3), $(system_ms "$work/largest.csv" 3) ms |"
fi
echo "| peak RSS, -j 1 on the corpus | $rss_j1 KB | | |"
echo "| peak RSS, -j 2 on the corpus | $rss_j2 KB | | |"
echo "| peak RSS, largest model | $rss_largest KB | | |"
echo

for b in CodecsBench StripExpansionBench ConversionBench; do
    "$build/bench/$b" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null |
        grep -E '^BM_.*_median'
done
