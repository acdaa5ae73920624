#!/usr/bin/env bash
# Times the Blender add-on importing 1,000 small models (make_small_models:
# ten folders of a hundred, each model three groups, two of them showing
# pictures every model shares, a 1024 x 1024 DXT1 and a 64 x 64 TGA) in one
# import, textures on, and says where the time goes: the converter,
# Blender's glTF importer (and in it the view layer's updates) and the
# add-on's own work; then the images the import left and the bytes packed.
#
#   bench/blender_many.sh               this tree's add-on, in ./build-bench (or $BUILD_DIR)
#   BEFORE=REV bench/blender_many.sh    REV's add-on too, in the same run
#   COUNT=200 bench/blender_many.sh     another number of models
#
# Needs Blender with numpy (scripts/bootstrap --interop) and ImageMagick's
# convert. Everything happens on /dev/shm.
set -euo pipefail
cd "$(dirname "$0")/.."

build="${BUILD_DIR:-build-bench}"
count="${COUNT:-1000}"

scripts/bootstrap --interop
bench/build.sh "$build" morvane-cli make_small_models
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
work="$(mktemp -d /dev/shm/morvane-blender.XXXXXX)"
trap 'rm -rf "$work"' EXIT

"$build/bench/make_small_models" "$work/models" "$count"
convert -seed 1 -size 1024x1024 plasma:fractal -define dds:compression=dxt1 -define dds:mipmaps=0 \
    "$work/models/paint.dds"
convert -seed 2 -size 64x64 plasma:fractal "$work/models/glass.tga"

# Each add-on's zip carries this build's converter: only the add-on differs.
labels=(after)
cmake -DOUTPUT="$work/after.zip" -DVERSION="$version" -DLINUX_CLI="$build/src/cli/morvane-cli" \
    -P blender/MakeAddonZip.cmake
if [[ -n "${BEFORE:-}" ]]; then
    mkdir "$work/before"
    git archive "$BEFORE" blender LICENSE | tar -x -C "$work/before"
    cmake -DOUTPUT="$work/before.zip" -DVERSION="$version" -DLINUX_CLI="$build/src/cli/morvane-cli" \
        -P "$work/before/blender/MakeAddonZip.cmake"
    labels=(before after)
fi

echo "Machine: $(nproc) cores, $(uptime | sed 's/.*load average/load average/')"
echo "Models: $count, in $(find "$work/models" -mindepth 1 -type d | wc -l) folders"
for label in "${labels[@]}"; do
    # Blender's own Python takes its home from the first Python on PATH.
    env -u PYTHONHOME -u PYTHONPATH PATH=/usr/bin:/bin \
        BLENDER_USER_SCRIPTS="$work/user-$label" BLENDER_USER_CONFIG="$work/config-$label" \
        blender -b --factory-startup --python-exit-code 1 --python bench/blender_many.py -- \
        "$work/$label.zip" "$work/models" "$label" >"$work/blender.log" 2>&1 ||
        { cat "$work/blender.log" >&2; exit 1; }
    grep '^bench:' "$work/blender.log" | sed 's/^bench: //'
done
echo "Load after: $(uptime | sed 's/.*load average/load average/')"
