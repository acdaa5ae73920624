#!/usr/bin/env bash
# Times the pictures of a car against ImageMagick converting each of them by
# hand, side by side in one hyperfine run: a car of 20 groups whose 20
# textures of 1024 x 1024 (10 DXT1, 10 DXT5 with alpha) are liveries
# (gradients, flat panels, stripes, numbers and text, a noise panel, baked
# shading) and, as the worst case, plasma fractals, which compress about as
# badly as noise does. For each set it reports the CPU time (user + system)
# of the car converted in each format against `convert X.dds X.png` and
# `convert X.dds X.tga` once per picture, and the bytes of the PNG files
# against ImageMagick's; then the peak memory of a batch of 1 and of 12
# cars (each its own pictures) and the time of 1 and of 4 cars with one and
# with two workers. Delivered pictures are removed before every run: a picture
# already beside the object is left alone.
#
# With BEFORE=path/to/morvane-cli, that program is timed beside this one
# and the pictures both deliver are compared: every TGA file byte for byte,
# every PNG file pixel for pixel (as ImageMagick reads them).
#   usage: RUNS=3 BEFORE=path/to/morvane-cli bench/textures.sh [BUILD_DIR]
set -euo pipefail
. "$(dirname "$0")/../scripts/lib/common.sh"
build="${1:-build-bench}"
runs="${RUNS:-3}"
before="${BEFORE:-}"
[[ -z "$before" ]] || before="$(realpath "$before")"
bench/build.sh "$build" morvane-cli make_textured_car
cli="$(cd "$build" && pwd)/src/cli/morvane-cli"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The alpha of the DXT5 pictures: panels of glass, flat and graded.
alpha=(\( -size 1024x1024 xc:white -fill gray60 -draw "rectangle 80,80 944,300" -fill black
    -draw "rectangle 120,120 904,260" -fill gray30 -draw "circle 800,800 800,960" \)
    -alpha off -compose CopyOpacity -composite)

# livery I OUT: a livery of its own colours, number and stripes for each I.
livery() {
    local i="$1" palette=('#1b3f8f' '#5fa8e8' '#d81e2c' '#f2f2f2' '#0b7a3b' '#ffd000' '#ff7a00' '#101010'
        '#7a1fa2' '#e8e0c8' '#2a2a2a' '#c0c8d0') kind
    c() { echo "${palette[$((($1 + i * 5) % ${#palette[@]}))]}"; }
    if ((i % 2 == 0)); then
        kind=(-alpha off -define dds:compression=dxt1)
    else
        kind=("${alpha[@]}" -define dds:compression=dxt5)
    fi
    convert -size 1024x1024 -define gradient:angle=$((i * 37 % 180)) gradient:"$(c 0)-$(c 1)" \
        \( -size 1024x1024 -seed $((i + 1)) plasma:gray50-gray50 -blur 0x24 -colorspace gray -level 35%,65% \) \
        -compose softlight -composite \
        -fill "$(c 3)" -draw "rectangle 0,$((300 + i * 7)) 1024,$((410 + i * 7))" \
        -fill "$(c 2)" -draw "polygon 0,620 1024,$((420 + i * 9)) 1024,$((500 + i * 9)) 0,700" \
        \( -size 400x400 radial-gradient:"$(c 5)-$(c 6)" \) -geometry +$((520 + i * 3))+40 -compose over -composite \
        -stroke '#00000080' -strokewidth 2 -draw "line 0,$((200 + i)) 1024,$((220 + i))" \
        -draw "line $((300 + i * 11)),0 $((330 + i * 11)),1024" -stroke none \
        -fill white -draw "circle 230,820 230,980" \
        -font "$font" -pointsize 230 -fill black -annotate +110+905 "$(((i * 7 + 3) % 90 + 10))" \
        -pointsize 72 -fill "$(c 7)" -annotate +40+$((390 + i * 7)) "MORVANE RACING" \
        -pointsize 40 -fill "$(c 3)" -annotate +500+980 "oil · tyres · fuel  no. $i" \
        -pointsize 28 -fill "$(c 4)" -annotate -$((i * 3))+60+120 "GT  $((2000 + i))  GT  $((2000 + i))  GT" \
        \( -size 360x220 xc:'#303030' -seed $((i + 7)) +noise Gaussian -colorspace gray \) -geometry +600+700 \
        -composite "${kind[@]}" -define dds:mipmaps=0 "$2"
}

# plasma I OUT: a plasma fractal, its alpha its grey for DXT5.
plasma() {
    local kind
    if (($1 % 2 == 0)); then
        kind=(-define dds:compression=dxt1)
    else
        kind=(\( +clone -colorspace gray \) -alpha off -compose CopyOpacity -composite -define dds:compression=dxt5)
    fi
    convert -seed "$(($1 + 1))" -size 1024x1024 plasma:fractal "${kind[@]}" -define dds:mipmaps=0 "$2"
}

# cpu JSON: each command's mean CPU time (user + system), in seconds.
cpu() {
    python3 -c 'import json, sys
for r in json.load(open(sys.argv[1]))["results"]:
    print(r["user"] + r["system"])' "$1"
}

# Pictures, ImageMagick's files of them and the car, in WORK/SET.
for set in livery plasma; do
    mkdir -p "$work/$set/magick"
    "$build/bench/make_textured_car" "$work/$set/car.gmt"
    for i in $(seq -w 0 19); do
        "$set" "$((10#$i))" "$work/$set/paint$i.dds"
        convert "$work/$set/paint$i.dds" "$work/$set/magick/paint$i.png"
    done
done

echo "## Against ImageMagick, per picture ($runs runs, CPU time = user + system)"
echo
echo "| pictures | command | CPU | vs ImageMagick |"
echo "|---|---|---|---|"
for set in livery plasma; do
    cd "$work/$set"
    clean="rm -f ./*.TGA ./*.png car.lwo car.obj car.mtl car.glb magick/*.tga"
    names=("ImageMagick to PNG" "ImageMagick to TGA" "LWO2 without pictures" "LWO2 + TGA" "OBJ + PNG" "glTF")
    commands=("for f in paint*.dds; do convert \$f /dev/shm/morvane-bench.png; done"
        "for f in paint*.dds; do convert \$f magick/\${f%.dds}.tga; done"
        "$cli -q --seed 1 car.gmt" "$cli -q --seed 1 --textures car.gmt"
        "$cli -q --seed 1 --textures --format obj car.gmt" "$cli -q --seed 1 --textures --format gltf car.gmt")
    if [[ -n "$before" ]]; then
        names+=("before: LWO2 + TGA" "before: OBJ + PNG" "before: glTF")
        commands+=("$before -q --seed 1 --textures car.gmt" "$before -q --seed 1 --textures --format obj car.gmt"
            "$before -q --seed 1 --textures --format gltf car.gmt")
    fi
    hyperfine --runs "$runs" --warmup 1 --prepare "$clean" --export-json "$work/$set.json" "${commands[@]}" >&2
    mapfile -t times < <(cpu "$work/$set.json")
    for c in "${!names[@]}"; do
        case "${names[$c]}" in
        *TGA*) reference="${times[1]}" ;;
        *) reference="${times[0]}" ;;
        esac
        printf '| %s | %s | %.2f s | %.3f x |\n' "$set" "${names[$c]}" "${times[$c]}" \
            "$(python3 -c "print(${times[$c]} / $reference)")"
    done
    rm -f /dev/shm/morvane-bench.png
    $cli -q --seed 1 --textures --format obj car.gmt
    ours=$(cat ./*.png | wc -c)
    theirs=$(cat magick/*.png | wc -c)
    echo "| $set | PNG bytes | $ours | $(python3 -c "print(round($ours / $theirs, 3))") x ImageMagick's $theirs |"
done

if [[ -n "$before" ]]; then
    echo
    echo "## The pictures against BEFORE's"
    for set in livery plasma; do
        for side in before after; do
            mkdir -p "$work/$side"
            rm -f "$work/$side"/*
            cp "$work/$set"/car.gmt "$work/$set"/paint*.dds "$work/$side"
        done
        (cd "$work/before" && "$before" -q --seed 1 --textures car.gmt && "$before" -q --seed 1 --textures --format obj car.gmt)
        (cd "$work/after" && "$cli" -q --seed 1 --textures car.gmt && "$cli" -q --seed 1 --textures --format obj car.gmt)
        for file in "$work/before"/*.TGA; do
            cmp -s "$file" "$work/after/${file##*/}" || fail "$set: ${file##*/} differs"
        done
        for file in "$work/before"/*.png; do
            cmp -s <(convert "$file" -depth 8 rgba:-) <(convert "$work/after/${file##*/}" -depth 8 rgba:-) ||
                fail "$set: the pixels of ${file##*/} differ"
        done
        echo "$set: every TGA file the same byte for byte, every PNG file the same pixels"
    done
fi

# A batch of CARS cars in WORK/batch, each in its own folder with its own
# pictures (links to the liveries).
batch() {
    rm -rf "$work/batch"
    for car in $(seq "$1"); do
        mkdir -p "$work/batch/car$car"
        cp "$work/livery/car.gmt" "$work/batch/car$car/"
        ln -s "$work/livery"/paint*.dds "$work/batch/car$car/"
    done
}
programs=("$cli")
[[ -z "$before" ]] || programs+=("$before")
echo
echo "## A batch of cars (liveries, glTF)"
echo
echo "| program | batch | peak memory |"
echo "|---|---|---|"
for program in "${programs[@]}"; do
    for cars in 1 12; do
        batch "$cars"
        /usr/bin/time -o "$work/peak" -f %M "$program" -q -j "$jobs" --seed 1 --textures --format gltf "$work/batch" \
            >/dev/null 2>&1
        kb=$(<"$work/peak")
        echo "| $program | $cars cars, -j $jobs | $((kb / 1024)) MB |"
    done
done
echo
# One car's pictures are work for every worker, as are a team's cars; the
# CPU time beside the wall time shows whether the machine gave the second
# worker a core of its own.
for cars in 1 4; do
    batch "$cars"
    for program in "${programs[@]}"; do
        hyperfine --runs "$runs" --prepare "rm -f $work/batch/*/car.glb" --export-json "$work/workers.json" \
            "$program -q -j 1 --seed 1 --textures --format gltf $work/batch" \
            "$program -q -j 2 --seed 1 --textures --format gltf $work/batch" >&2
        python3 -c 'import json, sys
one, two = ((r["mean"], r["user"] + r["system"]) for r in json.load(open(sys.argv[1]))["results"])
print(f"{sys.argv[2]}: {sys.argv[3]} cars, -j 1 {one[0]:.2f} s (CPU {one[1]:.2f} s), "
      f"-j 2 {two[0]:.2f} s (CPU {two[1]:.2f} s): {one[0] / two[0]:.2f} x")' \
            "$work/workers.json" "$program" "$cars"
    done
done
