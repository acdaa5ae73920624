#!/usr/bin/env bash
# Builds the given targets of a Release build with the benchmarks in
# BUILD_DIR, installing what the benchmarks need first. Shared by the
# benchmark scripts.
#   usage: bench/build.sh BUILD_DIR TARGET...
set -euo pipefail
. "$(dirname "$0")/../scripts/lib/common.sh"
build="$1"
shift

scripts/bootstrap --bench
configure "$build" -DCMAKE_BUILD_TYPE=Release -DMORVANE_BUILD_GUI=OFF -DMORVANE_BUILD_TESTS=OFF -- \
    -DMORVANE_BUILD_BENCH=ON
build_targets "$build" "$@" >/dev/null
