#!/usr/bin/env bash
# Builds the contact sheet docs/artwork.png from the generated pictures (needs ImageMagick;
# run from the repository root after quillmere-assets).
set -euo pipefail
B=resources/bitmaps; I=resources/icons; T=$(mktemp -d)
# Expanded window: skin, buttons at their slots, two frames and the five panes' texts.
convert $B/156.bmp \
  $B/147.bmp -geometry +16+237 -composite $B/144.bmp -geometry +16+271 -composite \
  $B/150.bmp -geometry +120+237 -composite $B/138.bmp -geometry +120+271 -composite \
  $B/206.bmp -geometry +51+74 -composite $B/206.bmp -geometry +149+134 -composite \
  $B/189.bmp -geometry +79+74 -composite $B/189.bmp -geometry +163+114 -composite \
  -font Helvetica -pointsize 13 -fill black -gravity NorthWest \
  -annotate +9+308 'Monitoring game' -annotate +168+308 '00:12:41' \
  -annotate +9+189 'Games: 12' -annotate +9+205 'Wins: 9' \
  $T/expanded.png
# Collapsed window with auto-play running.
convert $B/156.bmp -crop 227x96+0+232 +repage \
  $B/153.bmp -geometry +120+5 -composite $B/196.bmp -geometry +16+39 -composite \
  $B/197.bmp -geometry +16+5 -composite $B/141.bmp -geometry +120+39 -composite \
  -font Helvetica -pointsize 13 -fill black -gravity NorthWest \
  -annotate +9+76 'Playing...' -annotate +168+76 '01:03:27' $T/collapsed.png
for f in expanded collapsed; do convert $T/$f.png -filter point -resize 200% $T/$f.png; done
convert $B/156.bmp -filter point -resize 200% $T/skin.png
montage -font Helvetica -pointsize 16 \
  -label 'Expanded window (mock-up with pane texts)' $T/expanded.png \
  -label 'Skin 156 as stored' $T/skin.png \
  -tile 2x -geometry +12+8 -background '#d8d8d8' $T/top.png
montage -font Helvetica -pointsize 16 -label 'Collapsed, auto-play running (skin from row 232)' $T/collapsed.png \
  -geometry +12+8 -background '#d8d8d8' $T/mid.png
montage -font Helvetica -pointsize 14 -label '%t' \
  $B/138.bmp $B/139.bmp $B/140.bmp $B/194.bmp $B/141.bmp $B/142.bmp $B/143.bmp $B/195.bmp \
  $B/144.bmp $B/145.bmp $B/146.bmp $B/196.bmp $B/147.bmp $B/148.bmp $B/149.bmp $B/197.bmp \
  $B/150.bmp $B/151.bmp $B/152.bmp $B/198.bmp $B/153.bmp $B/154.bmp $B/155.bmp $B/193.bmp \
  -tile 4x -geometry 180x56+10+4 -filter point -background '#d8d8d8' $T/buttons.png
convert $T/buttons.png -gravity North -background '#d8d8d8' -font Helvetica -pointsize 16 \
  -splice 0x26 -annotate +0+4 'Button sets: normal, hover, pressed, disabled' $T/buttons.png
args=()
for f in $B/189.bmp $B/206.bmp $I/128-32.bmp $I/128-16.bmp $I/133-32.bmp $I/133-16.bmp $I/134-32.bmp $I/134-16.bmp; do
  n=$(basename $f .bmp); convert $f -filter point -resize 300% $T/s-$n.png; args+=(-label "$n" $T/s-$n.png)
done
montage -font Helvetica -pointsize 14 "${args[@]}" -tile 8x -geometry '+12+6' -background '#d8d8d8' $T/small.png
convert $T/small.png -gravity North -background '#d8d8d8' -font Helvetica -pointsize 16 \
  -splice 0x26 -annotate +0+4 'Frames 189, 206; icons 128, 133, 134 at 32 and 16 (white is transparent); x3' $T/small.png
convert -background '#d8d8d8' $T/top.png $T/mid.png $T/buttons.png $T/small.png -gravity West -append \
  -bordercolor "#d8d8d8" -border 8 +repage -depth 8 -strip docs/artwork.png
rm -rf "$T"
