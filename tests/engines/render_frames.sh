#!/bin/sh
# The 3D view measured against the game: for each case below, a Freedoom
# level made still (render_frames.py case: things out but player 1's start,
# put where the case says, and in some cases the things that never change
# their picture; linedef and sector specials cleared; animated
# textures and flats replaced by static ones) is imported and built with
# keldra-cli, chocolate-doom's own screenshot of it is taken on a virtual
# display (game_frame.sh), and `keldra-cli render` of the same map from the
# same place must give the same pixels: the share of equal pixels is printed
# per case, and a case fails under 99 %. The game's frame, keldra-cli's and
# their differences (in magenta) are left side by side in
# ARTIFACT_DIR/render_frames/CASE.png.
#
#   tests/engines/render_frames.sh BUILD_DIR [ARTIFACT_DIR]
#   tests/engines/render_frames.sh --reference BUILD_DIR OUT_DIR
#
# With --reference only the game's frames are made: OUT_DIR gets each case's
# .kdm, the screenshot (.pcx), the same in PLAYPAL 0 colours (.ppm) and
# cases.txt naming them with the camera.
set -eu
reference=""
if [ "${1:-}" = --reference ]; then
    reference=1
    shift
fi
[ $# -ge 1 ] || { sed -n '14,15p' "$0" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cli=$(cd "$1" && pwd)/keldra-cli
if [ -n "$reference" ]; then
    [ $# -eq 2 ] || { sed -n '14,15p' "$0" >&2; exit 2; }
    mkdir -p "$2"
    out=$(cd "$2" && pwd)
else
    mkdir -p "${2:-$root/build/artifacts}/render_frames"
    out=$(cd "${2:-$root/build/artifacts}/render_frames" && pwd)
fi
iwad=/usr/share/games/doom/freedoom2.wad
work=$(mktemp -d)
display=95
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 640x480x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
export DISPLAY=":$display"
cd "$work"

# name, map, things, camera. Things "none": only player 1's start; "still":
# also those of the level that never change (render_frames.py STILL_THINGS).
# Camera "start" is player 1's own start; X Y ANGLE moves the start there
# (the game turns a start by whole 45 degrees, so the angles here are
# multiples of 45).
cases="
map01_start MAP01 none start
map01_bars MAP01 none 994 743 135
map01_ledge MAP01 none 1836 -906 90
map02_start MAP02 none start
map08_rail MAP08 none 232 -2656 90
map12_start MAP12 none start
map12_bars MAP12 none -47 -234 225
map12_sky MAP12 none -3712 1272 180
map16_start MAP16 none start
map12_low MAP12 none 3391 -1599 135
map04_things MAP04 still -524 928 0
map10_trees MAP10 still -1856 -228 45
map12_items MAP12 still -1776 -676 0
map12_medikit MAP12 still 1356 -452 0
"

if [ -n "$reference" ]; then
    {
        echo "# Frames of chocolate-doom (screenblocks 11, no weapon, player 1 still after the wipe)."
        echo "# name map things(none | still) kdm camera(start | x y angle) pcx ppm"
    } >"$out/cases.txt"
fi
failed=0
echo "$cases" | while read -r name map things camera_x camera_y camera_angle; do
    [ -n "$name" ] || continue
    keep=""
    [ "$things" = still ] && keep=--still-things
    if [ "$camera_x" = start ]; then
        python3 "$here/render_frames.py" case "$iwad" "$map" "$name-source.wad" $keep
        camera=start at=""
    else
        python3 "$here/render_frames.py" case "$iwad" "$map" "$name-source.wad" "$camera_x" "$camera_y" "$camera_angle" $keep
        camera="$camera_x $camera_y $camera_angle" at="--at $camera_x $camera_y $camera_angle"
    fi
    if ! "$cli" import "$name-source.wad" "$map" -o "$name.kdm" >make.log 2>&1 ||
        ! "$cli" build "$name.kdm" -o "$name.wad" >make.log 2>&1; then
        echo "FAIL: $name: the case map was not made: $(tail -3 make.log)"
        echo 1 >failed
        continue
    fi
    number=${map#MAP}
    number=${number#0}
    if ! "$here/game_frame.sh" "$iwad" "$name.wad" "$number" "$name.pcx"; then
        echo "FAIL: $name: no frame from chocolate-doom"
        echo 1 >failed
        continue
    fi
    python3 "$here/render_frames.py" pcx "$name.pcx" "$name-game.ppm"
    if [ -n "$reference" ]; then
        cp "$name.kdm" "$name.pcx" "$out/"
        cp "$name-game.ppm" "$out/$name.ppm"
        echo "$name $map $things $name.kdm $camera $name.pcx $name.ppm" >>"$out/cases.txt"
        echo "$name: $map at $camera"
        continue
    fi
    # shellcheck disable=SC2086
    if ! "$cli" render "$name.kdm" -o "$name-render.ppm" --iwad "$iwad" $at >render.log 2>&1; then
        echo "FAIL: $name: keldra-cli render: $(head -3 render.log)"
        echo 1 >failed
        continue
    fi
    if result=$(python3 "$here/render_frames.py" compare "$name-game.ppm" "$name-render.ppm" "$name-sheet.ppm"); then
        echo "$name ($map at $camera): $result"
    else
        echo "FAIL: $name ($map at $camera): $result"
        echo 1 >failed
    fi
    if [ -e "$name-sheet.ppm" ]; then
        convert "$name-sheet.ppm" -scale 200% "$out/$name.png"
    fi
done
[ -e failed ] && failed=1
exit $failed
