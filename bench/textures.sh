#!/usr/bin/env bash
# Times a car of 20 textures of 1024 x 1024 (10 DXT1, 10 DXT5 with a graded
# alpha, made by ImageMagick from plasma fractals, which compress about as
# badly as paint does) converted with its pictures in each format, against the same
# conversion without them, in a temporary folder. Delivered pictures are removed
# before every run: a picture already beside the object is left alone.
#   usage: RUNS=10 bench/textures.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-bench}"
runs="${RUNS:-10}"
bench/build.sh "$build" morvane-cli make_textured_car

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/bench/make_textured_car" "$work/car.gmt"
for i in $(seq -w 0 19); do
    if [[ $((10#$i % 2)) -eq 0 ]]; then
        kind=(-define dds:compression=dxt1)
    else
        kind=(\( +clone -colorspace gray \) -alpha off -compose CopyOpacity -composite -define dds:compression=dxt5)
    fi
    convert -seed "$((10#$i + 1))" -size 1024x1024 plasma:fractal "${kind[@]}" -define dds:mipmaps=0 \
        "$work/paint$i.dds"
done
cli="$(cd "$build" && pwd)/src/cli/morvane-cli"
clean="rm -f $work/*.TGA $work/*.png $work/car.lwo $work/car.obj $work/car.mtl $work/car.glb"
cd "$work"
hyperfine --runs "$runs" --warmup 1 --prepare "$clean" --export-markdown "$work/times.md" \
    "$cli -q --seed 1 car.gmt" \
    "$cli -q --seed 1 --textures car.gmt" \
    "$cli -q --seed 1 --textures --format obj car.gmt" \
    "$cli -q --seed 1 --textures --format gltf car.gmt" >&2
cat "$work/times.md"
"$cli" -q --seed 1 --textures car.gmt
"$cli" -q --seed 1 --textures --format gltf car.gmt
"$cli" -q --seed 1 --textures --format obj car.gmt
echo
echo "TGA files: $(cat ./*.TGA | wc -c) bytes; PNG files: $(cat ./*.png | wc -c) bytes; car.glb: $(wc -c <car.glb) bytes"
