#!/usr/bin/env bash
# Proves that a change leaves every object as it was: converts the batch
# benchmark's corpus and the largest model (with and without zeros) with the
# morvane-cli of another revision and with this tree's, with the same seed,
# in every format, and compares every output byte for byte, for one worker
# and for two.
#
#   bench/compare.sh [REV]    REV defaults to main; builds in ./build-bench
#                             (or $BUILD_DIR) and ./build-compare/COMMIT,
#                             works in /dev/shm (or $BENCH_DIR)
set -euo pipefail
. "$(dirname "$0")/../scripts/lib/common.sh"

rev="${1:-main}"
build="${BUILD_DIR:-build-bench}"
reference="build-compare"

bench/build.sh "$build" morvane-cli make_corpus make_largest

# The other revision's tree, exported once per commit (an archive's files
# carry the commit's time, which would not make a reused build rebuild),
# then built on its own.
commit="$(git rev-parse --short "$rev^{commit}")"
tree="$reference/$commit/tree"
if [[ ! -d "$tree" ]]; then
    mkdir -p "$tree"
    git archive "$commit" | tar -x -C "$tree"
fi
sources="$(fetch_debian_sources "$reference/$commit/build")"
cmake -S "$tree" -B "$reference/$commit/build" -DCMAKE_BUILD_TYPE=Release -DMORVANE_BUILD_GUI=OFF \
    -DMORVANE_BUILD_TESTS=OFF -DMORVANE_DEBIAN_SOURCES="$sources" >/dev/null
build_targets "$reference/$commit/build" morvane-cli >/dev/null

work="$(mktemp -d "${BENCH_DIR:-/dev/shm}/morvane-compare.XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir "$work/models"
"$build/bench/make_corpus" "$work/models" >/dev/null
"$build/bench/make_largest" "$work/models/largest.gmt"
"$build/bench/make_largest" --zeros "$work/models/largest_zeros.gmt"

outputs=0
differ=0
for format in lwo obj gltf; do
    for run in reference one two; do
        rm -rf "${work:?}/$run"
        cp -r "$work/models" "$work/$run"
    done
    "$reference/$commit/build/src/cli/morvane-cli" -q --seed 1 -j 1 --format "$format" "$work/reference"
    "$build/src/cli/morvane-cli" -q --seed 1 -j 1 --format "$format" "$work/one"
    "$build/src/cli/morvane-cli" -q --seed 1 -j 2 --format "$format" "$work/two"
    for output in "$work"/reference/*; do
        name="$(basename "$output")"
        [[ "$name" == *.gmt ]] && continue
        outputs=$((outputs + 1))
        for run in one two; do
            if ! cmp -s "$output" "$work/$run/$name"; then
                echo "differs from $rev: $name ($run worker(s))"
                differ=$((differ + 1))
            fi
        done
    done
done
echo "$outputs outputs of $rev (lwo, obj with mtl, glb) compared with this tree's, for one worker and two: $differ differ"
((differ == 0))
