#!/usr/bin/env bash
# Times the Blender add-on importing a car of 50 parts (make_corpus's models
# for a count of 50) against Blender's own glTF
# importer reading the 50 .glb files that morvane-cli makes of them, in one
# Blender session, without textures and with a 256 x 256 DXT1 picture for
# each material; reports medians of the time that passes and of the CPU time
# (Blender's and the converter's).
#
#   bench/blender_import.sh           build in ./build-bench (or $BUILD_DIR)
#   RUNS=5 bench/blender_import.sh    more runs (default 3)
#
# Needs Blender with numpy (scripts/bootstrap --interop) and ImageMagick's
# convert. Everything happens on /dev/shm.
set -euo pipefail
cd "$(dirname "$0")/.."

build="${BUILD_DIR:-build-bench}"
runs="${RUNS:-3}"
parts=50

scripts/bootstrap --interop
bench/build.sh "$build" morvane-cli make_corpus
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
work="$(mktemp -d /dev/shm/morvane-blender.XXXXXX)"
trap 'rm -rf "$work"' EXIT

mkdir "$work/car" "$work/glTF" "$work/textured"
"$build/bench/make_corpus" "$work/car" "$parts" >"$work/corpus.txt"
# The parts' materials name car_skin_0.dds, car_skin_1.dds, ... up to one per
# group: a 256 x 256 DXT1 picture for each name a model may give.
for i in $(seq 0 255); do
    convert -seed "$((i + 1))" -size 256x256 plasma:fractal -define dds:compression=dxt1 \
        -define dds:mipmaps=0 "$work/car/car_skin_$i.dds"
done
"$build/src/cli/morvane-cli" -q --seed 1 --format gltf -o "$work/glTF" "$work"/car/*.gmt
"$build/src/cli/morvane-cli" -q --seed 1 --format gltf --textures -o "$work/textured" "$work"/car/*.gmt
cmake -DOUTPUT="$work/addon.zip" -DVERSION="$version" -DLINUX_CLI="$build/src/cli/morvane-cli" \
    -P blender/MakeAddonZip.cmake

echo "Machine: $(nproc) cores, $(uptime | sed 's/.*load average/load average/')"
echo "Car: $(cat "$work/corpus.txt")"
# Blender's own Python takes its home from the first Python on PATH.
env -u PYTHONHOME -u PYTHONPATH PATH=/usr/bin:/bin \
    BLENDER_USER_SCRIPTS="$work/user" BLENDER_USER_CONFIG="$work/config" \
    blender -b --factory-startup --python-exit-code 1 --python bench/blender_import.py -- \
    "$work/addon.zip" "$work/car" "$work/glTF" "$work/textured" "$runs" >"$work/blender.log" 2>&1 ||
    { cat "$work/blender.log" >&2; exit 1; }
grep '^bench:' "$work/blender.log" | sed 's/^bench: //'
