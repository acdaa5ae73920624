#!/usr/bin/env bash
# Builds the given targets of a Release build with the benchmarks in
# BUILD_DIR, installing what the benchmarks need first. Shared by the
# benchmark scripts.
#   usage: bench/build.sh BUILD_DIR TARGET...
set -euo pipefail
cd "$(dirname "$0")/.."
build="$1"
shift

scripts/bootstrap --bench
if [[ ! -f "$build/CMakeCache.txt" ]]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DMORVANE_BUILD_GUI=OFF -DMORVANE_BUILD_TESTS=OFF \
        -DMORVANE_BUILD_BENCH=ON >/dev/null
else
    cmake -S . -B "$build" -DMORVANE_BUILD_BENCH=ON >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target "$@" >/dev/null
