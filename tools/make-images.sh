#!/usr/bin/env bash
# Draws the frame's toolbar images and wallpaper (our own art) into resources/images/.
# Run by hand after changing a picture; the results are committed.
set -euo pipefail
cd "$(dirname "$0")/../resources/images"
C=(convert -size 16x16 xc:none -strokewidth 1)

"${C[@]}" -fill '#c8a060' -stroke '#604020' -draw 'rectangle 3,1 11,14' \
  -fill '#302010' -stroke none -draw 'rectangle 5,3 9,13' \
  -fill '#d02020' -stroke '#801010' -draw 'polygon 15,8 11,4 11,6 7,6 7,10 11,10 11,12' exit.png
"${C[@]}" -fill '#f0c090' -stroke '#805030' -draw 'circle 8,5 8,2' \
  -fill '#3060c0' -stroke '#203070' -draw 'roundrectangle 3,9 13,15 3,3' member.png
"${C[@]}" -fill '#2050a0' -stroke '#102860' -draw 'rectangle 2,2 13,14' \
  -fill '#ffffff' -stroke none -draw 'rectangle 12,3 14,14' \
  -fill '#f0d040' -draw 'rectangle 5,5 10,7' book.png
"${C[@]}" -fill '#20a020' -stroke '#106010' -draw 'polygon 6,2 10,2 10,6 14,6 14,10 10,10 10,14 6,14 6,10 2,10 2,6 6,6' ins.png
"${C[@]}" -fill '#f0c020' -stroke '#705000' -draw 'polygon 11,2 14,5 6,13 3,10' \
  -fill '#303030' -stroke none -draw 'polygon 3,10 6,13 2,14' edit.png
"${C[@]}" -stroke '#c01010' -strokewidth 3 -draw 'line 3,3 12,12' -draw 'line 12,3 3,12' del.png
"${C[@]}" -fill '#2040a0' -stroke none -draw 'rectangle 3,2 12,3' -draw 'polygon 8,5 13,12 3,12' first.png
"${C[@]}" -fill '#2040a0' -stroke none -draw 'polygon 8,1 13,7 3,7' -draw 'polygon 8,8 13,14 3,14' pgup.png
"${C[@]}" -fill '#2040a0' -stroke none -draw 'polygon 8,4 13,11 3,11' up.png
"${C[@]}" -fill '#d0e8ff' -stroke '#202020' -strokewidth 2 -draw 'circle 6,6 6,2' \
  -draw 'line 9,9 14,14' find.png
"${C[@]}" -fill '#2040a0' -stroke none -draw 'polygon 3,4 13,4 8,11' down.png
"${C[@]}" -fill '#2040a0' -stroke none -draw 'polygon 3,1 13,1 8,7' -draw 'polygon 3,8 13,8 8,14' pgdn.png
"${C[@]}" -fill '#2040a0' -stroke none -draw 'polygon 3,3 13,3 8,10' -draw 'rectangle 3,12 12,13' last.png
"${C[@]}" -stroke '#404040' -strokewidth 2 -draw 'line 5,3 3,12' -draw 'line 11,3 9,12' ditto.png
"${C[@]}" -fill '#ffffd0' -stroke '#2040a0' -draw 'circle 8,8 8,1' \
  -fill '#2040a0' -stroke none -pointsize 12 -font DejaVu-Sans-Bold -gravity center -annotate +0+0 '?' help.png
convert -size 32x32 xc:'#e8eef4' -fill '#2050a0' -draw 'rectangle 1,1 30,30' -fill white -draw 'rectangle 3,8 28,28' \
  -fill '#c0c0c0' -draw 'rectangle 24,3 27,5' appicon.png

# Wallpaper tile: a quiet diamond lattice on slate blue, seamless at its edges.
convert -size 48x48 xc:'#4a6f8a' -stroke '#5a819d' -strokewidth 2 \
  -draw 'line 0,24 24,0' -draw 'line 24,0 48,24' -draw 'line 48,24 24,48' -draw 'line 24,48 0,24' \
  -type TrueColor BMP3:vnhwallp.bmp

# No timestamps in the files, so redrawing an unchanged picture changes nothing.
mogrify -strip -define png:exclude-chunks=date,time ./*.png
