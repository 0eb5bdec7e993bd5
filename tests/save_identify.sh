#!/usr/bin/env bash
# The BMP files the save command writes open in another program: ImageMagick
# reads each one back with the shown picture's size and pixels.
# Usage: save_identify.sh PICTAVO-SCENARIO
set -euo pipefail
runner=$(realpath "$1")
if ! command -v identify >/dev/null || ! command -v compare >/dev/null ||
   ! command -v convert >/dev/null; then
  echo "FAIL: ImageMagick is missing (tools/setup.sh installs it)"
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/pics" "$work/out"

# name kind width height ImageMagick-source: odd widths need row padding in
# the BMP, the GIF comes with a palette, the BMP source must come back pixel
# for pixel. The sources are made here, by another program than ours.
cases=(
  "p0.jpg jpeg 123 45 gradient:red-blue"
  "p1.gif gif 17 9 pattern:checkerboard"
  "p2.bmp bmp 1 1 xc:#336699"
  "p3.jpg jpeg 640 480 gradient:yellow-navy"
)
for case in "${cases[@]}"; do
  read -r name kind width height source <<<"$case"
  prefix=""
  if [ "$kind" = bmp ]; then prefix="BMP3:"; fi
  convert -size "${width}x${height}" "$source" "$prefix$work/pics/$name"
done

scenario=$work/save.scn
{
  echo "mkdir pics"
  for case in "${cases[@]}"; do
    read -r name _ <<<"$case"
    echo "copy \"$work/pics/$name\" pics/$name"
  done
  echo "setting Directory \"\$ROOT/pics\""
  echo "start"
  index=0
  for case in "${cases[@]}"; do
    read -r name _ <<<"$case"
    echo "click Form1.File1 $index"
    echo "expect Form1.File1.FileName = \"$name\""
    echo "answer save \"$work/out/${name%%.*}.bmp\""
    echo "mousedown Form2.Picture1 right"
    echo "popup MnuSaveAs"
    index=$((index + 1))
  done
} >"$scenario"

"$runner" "$scenario"

failed=0
for case in "${cases[@]}"; do
  read -r name kind width height _ <<<"$case"
  saved=$work/out/${name%%.*}.bmp
  seen=$(identify -format '%m %w %h' "$saved")
  if [[ ! $seen =~ ^BMP[23]?\ $width\ $height$ ]]; then
    echo "FAIL $name: identify says '$seen', expected BMP $width $height"
    failed=1
    continue
  fi
  # Lossless sources come back exactly; a JPEG as decoded, which two decoders
  # may round a little differently.
  if [ "$kind" = jpeg ]; then metric=(-metric RMSE); limit=0.02; else metric=(-metric AE); limit=0; fi
  status=0
  distance=$(compare "${metric[@]}" "$work/pics/$name" "$saved" null: 2>&1) || status=$?
  if [ "$status" -gt 1 ]; then
    echo "FAIL $name: compare could not read the pair: $distance"
    failed=1
    continue
  fi
  distance=${distance##*(}
  distance=${distance%)}
  if ! awk -v d="$distance" -v l="$limit" 'BEGIN { exit !(d + 0 <= l + 0) }'; then
    echo "FAIL $name: the saved pixels differ from the source (${metric[*]} $distance)"
    failed=1
  fi
done
exit $failed
