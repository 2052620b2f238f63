#!/bin/sh
# End-to-end check of the 3D view under Wine: a room with a player start is
# opened; Tab at the mouse shows the level as the game draws it (read from
# the screen: a picture of many colours where the grey map was, black bars
# beside it), pixel for pixel what keldra-cli render draws from the same
# camera, at 320x200 and at 640x400 (View menu); the mouse with the right
# button held turns the camera; a click on the wall ahead selects its
# linedef, Ctrl+Right and Ctrl+Shift+Up move its texture, which the screen
# shows moved; File > Save writes the new offsets; W held walks; Tab goes
# back to the map where the camera stood.
# A room of many lights past the visplane limit shows the counts in red.
# Screenshots go to ARTIFACT_DIR/view3d/.
#
#   tests/windows/view3d_test.sh BUILD_DIR ARTIFACT_DIR [NATIVE_KELDRA_CLI]
. "$(dirname "$0")/harness.sh"

# A room 512 by 256 with player 1's start at its west end; its east wall,
# linedef 2, is ahead of a camera at the start looking east.
cat >"$work/room.kms" <<EOF
sector 0 0  0 256  512 256  512 0
thing 0 64 128
save $run/room.kdm
EOF
if [ -n "$cli" ]; then
    "$cli" script "$work/room.kms" >/dev/null || fail "keldra-cli could not make the room"
else
    wine "$build/keldra-cli.exe" script "$(winepath -w "$work/room.kms" 2>/dev/null | tr -d '\r')" >/dev/null ||
        fail "keldra-cli.exe could not make the room"
fi

start_view_editor "$run"
menu f 2
file_dialog "Open" "$(winepath -w "$run" 2>/dev/null | tr -d '\r')\\room.kdm"
expect_title "Keldra - [room.kdm - MAP01]" "the room opened"
focus_main
xdotool key c r
expect_status 2 " Scale: 1.000" "R sets scale 1"
# Map (x, y) is at screen (cx + x, cy - y).
xdotool mousemove $((cx + 64)) $((cy - 128))
shot map.png

# Tab at the start: the 3D view, from the mouse, looking north (the start's angle).
xdotool key Tab
expect_status 2 " 320x200" "Tab switched to the 3D view"
wait_until '[ "$(status 1)" = " X 64 Y 128 Z 41  90°" ]' 5 || fail "the camera is '$(status 1)', not at the mouse looking north"
case "$(status 0)" in
" Visplanes "*) ;;
*) fail "part 0 shows '$(status 0)', not the frame's counts" ;;
esac
# The 4:3 picture fills the view's height or width; bars beside it are black.
pw=$((width)) ph=$((width * 3 / 4))
if [ "$ph" -gt "$height" ]; then ph=$height pw=$((height * 4 / 3)); fi
px=$((left + (width - pw) / 2)) py=$((top + (height - ph) / 2))
shot_until view3d.png '[ "$(pixel view3d.png $cx $cy)" != "128,128,128" ]'
colours=$(convert "$artifacts/view3d.png" -crop "${pw}x${ph}+${px}+${py}" +repage -unique-colors txt:- | tail -n +2 | wc -l)
[ "$colours" -ge 16 ] || fail "the 3D view shows $colours colours: no textured picture"
[ "$pw" -ge "$width" ] || [ "$(pixel view3d.png $((left + 2)) $cy)" = "0,0,0" ] ||
    fail "the bar left of the picture is $(pixel view3d.png $((left + 2)) $cy)"
[ "$ph" -ge "$height" ] || [ "$(pixel view3d.png $cx $((top + 2)))" = "0,0,0" ] ||
    fail "the bar above the picture is $(pixel view3d.png $cx $((top + 2)))"

# The right button held and the mouse 256 pixels right: a quarter turn
# clockwise, to look east along the room.
xdotool mousemove $cx $cy mousedown 3
sleep 0.2
xdotool mousemove $((cx + 128)) $cy
sleep 0.2
xdotool mousemove $((cx + 256)) $cy
sleep 0.2
xdotool mouseup 3
wait_until '[ "$(status 1)" = " X 64 Y 128 Z 41  0°" ]' 5 || fail "after turning the camera is '$(status 1)'"
shot_until turned.png '! cmp -s "$work/turned.png.rgb" "$work/view3d.png.rgb"'
cmp -s "$work/turned.png.rgb" "$work/view3d.png.rgb" && fail "the screen did not change when the camera turned"

# The picture on the screen is the frame keldra-cli render draws from the
# same camera, each of its pixels scaled: the middle of each pixel's cell
# on the screen has its PLAYPAL colour.
agreement() {
    python3 - "$work/$1.rgb" "$screen_width" "$work/east.ppm" "$px" "$py" "$pw" "$ph" <<'PY'
import sys
screen, sw, ppm, px, py, pw, ph = sys.argv[1], int(sys.argv[2]), sys.argv[3], *map(int, sys.argv[4:8])
shot = open(screen, "rb").read()
data = open(ppm, "rb").read()
parts = data.split(maxsplit=4)
w, h = int(parts[1]), int(parts[2])
pixels = parts[4]
same = 0
for y in range(h):
    sy = py + (2 * y + 1) * ph // (2 * h)
    for x in range(w):
        sx = px + (2 * x + 1) * pw // (2 * w)
        at = (sy * sw + sx) * 3
        same += shot[at:at + 3] == pixels[(y * w + x) * 3:(y * w + x) * 3 + 3]
print(same * 10000 // (w * h))
PY
}
if [ -n "$cli" ]; then
    for scale in 1 2; do
        "$cli" render "$run/room.kdm" -o "$work/east.ppm" --iwad "$iwad" --at 64 128 0 --scale $scale ||
            fail "keldra-cli render failed"
        shot_until east$scale.png '[ "$(agreement east$scale.png)" -ge 9900 ]'
        same=$(agreement east$scale.png)
        echo "at scale $scale the screen agrees with keldra-cli render on $((same / 100)).$((same % 100 / 10))$((same % 10))% of the pixels"
        [ "$same" -ge 9900 ] || fail "at scale $scale the screen agrees with keldra-cli render on $same / 10000 of the pixels"
        # View > 3D at 640x400 switches the frame's size, and back.
        menu v 6
        [ $scale = 2 ] || expect_status 2 " 640x400" "the menu item drew the view at 640x400"
    done
    expect_status 2 " 320x200" "the menu item went back to 320x200"
fi

# A click in the middle of the picture: the east wall's right side, its middle.
xdotool mousemove $cx $cy click 1
wait_until 'status 3 | grep -q "^ 3D  Linedef 2 右側 中  X 0 Y 0 "' 5 || fail "the click picked '$(status 3)'"
shot_until picked.png '[ -s "$work/picked.png.rgb" ]'
focus_main
xdotool key ctrl+Right
wait_until 'status 3 | grep -q "^ 3D  Linedef 2 右側 中  X -1 Y 0 "' 5 || fail "Ctrl+Right left '$(status 3)'"
xdotool key ctrl+shift+Up
wait_until 'status 3 | grep -q "^ 3D  Linedef 2 右側 中  X -1 Y 8 "' 5 || fail "Ctrl+Shift+Up left '$(status 3)'"
expect_title "Keldra - [room.kdm * - MAP01]" "the offsets changed the map"
# The wall's texture moved on the screen: the middle of the picture changed.
shot_until moved.png '! cmp -s "$work/moved.png.rgb" "$work/picked.png.rgb"'
changed=$(compare -metric AE -extract "$((pw / 2))x$((ph / 4))+$((px + pw / 4))+$((py + ph * 3 / 8))" \
    "$artifacts/picked.png" "$artifacts/moved.png" null: 2>&1 || true)
[ "${changed%% *}" -gt 0 ] 2>/dev/null || fail "the wall looks the same after its offsets changed ($changed)"

# Undo takes the last step back, redo puts it again: one step each key.
xdotool key ctrl+z
wait_until 'status 3 | grep -q "X -1 Y 0 "' 5 || fail "Ctrl+Z left '$(status 3)'"
xdotool key ctrl+y
wait_until 'status 3 | grep -q "X -1 Y 8 "' 5 || fail "Ctrl+Y left '$(status 3)'"

save_map
expect_dump room.kdm view3d/offsets.dump "the east wall's texture moved right 1 and up 8 in 3D"

# W held walks east while it is down, and the walk stops when it is let go.
focus_main
xdotool keydown w
sleep 0.5
xdotool keyup w
wait_until 'set -- $(status 1); [ "$2" -gt 64 ]' 5 || fail "W held did not walk: '$(status 1)'"
sleep 1.5
walked=$(status 1)
sleep 0.5
[ "$(status 1)" = "$walked" ] || fail "the camera went on after W was let go: '$walked', then '$(status 1)'"
set -- $walked
x=$2

# Tab again: the map, centred where the camera stood.
xdotool key Tab
expect_status 1 " Center: X $x Y 128" "Tab went back to the map at the camera"
expect_status 3 " Sectors: 1  Linedefs: 4  Vertices: 4  Things: 1" "the map in 2D"
shot_until back.png '[ "$(pixel back.png $((left + 3)) $((top + 3)))" = "128,128,128" ]'
[ "$(pixel back.png $((left + 3)) $((top + 3)))" = "128,128,128" ] || fail "the map's grey did not come back"
# A room of 144 small sectors of as many light levels, player 1's start in
# its corner looking across them: past the 128 visplanes the game's
# renderer holds, the counts' part of the status bar is red.
cat >"$work/planes.py" <<'PY'
import struct, sys
def name8(t): return t.encode("ascii").ljust(8, b"\0")
vertexes=[(0,0),(0,1024),(1024,1024),(1024,0)]
sides=[("-","-","STARTAN3",0)]*4
lines=[(0,1,1,0,0,-1),(1,2,1,0,1,-1),(2,3,1,0,2,-1),(3,0,1,0,3,-1)]
sectors=[(0,128,160)]
for i in range(12):
    for j in range(12):
        x=64+i*80; y=64+j*80; s=len(sectors)
        sectors.append((0,128,100+len(sectors)))
        v=len(vertexes); vertexes+= [(x,y),(x,y+48),(x+48,y+48),(x+48,y)]
        for k in range(4):
            r=len(sides); sides+=[("-","-","-",s),("-","-","-",0)]
            lines.append((v+k, v+(k+1)%4, 4, 0, r, r+1))
things=[(16,16,45,1,7)]
lumps=[("MAP01",b""),
 ("THINGS",b"".join(struct.pack("<hhhhh",*t) for t in things)),
 ("LINEDEFS",b"".join(struct.pack("<hhhhhhh",a,b,f,sp,0,r,l) for a,b,f,sp,r,l in lines)),
 ("SIDEDEFS",b"".join(struct.pack("<hh",0,0)+name8(u)+name8(lo)+name8(m)+struct.pack("<h",s) for u,lo,m,s in sides)),
 ("VERTEXES",b"".join(struct.pack("<hh",*v) for v in vertexes)),
 ("SECTORS",b"".join(struct.pack("<hh",f,c)+name8("FLOOR4_8")+name8("CEIL3_5")+struct.pack("<hhh",l,0,0) for f,c,l in sectors))]
data=b""; directory=b""; offset=12
for name,b in lumps:
    directory+=struct.pack("<ii",offset,len(b))+name8(name); data+=b; offset+=len(b)
open(sys.argv[1],"wb").write(b"PWAD"+struct.pack("<ii",len(lumps),offset)+data+directory)
PY
python3 "$work/planes.py" "$work/planes.wad"
if [ -n "$cli" ]; then
    "$cli" import "$work/planes.wad" MAP01 -o "$run/planes.kdm" >/dev/null || fail "keldra-cli could not import the planes"
else
    wine "$build/keldra-cli.exe" import "$(winepath -w "$work/planes.wad" 2>/dev/null | tr -d '\r')" MAP01 -o \
        "$(winepath -w "$run/planes.kdm" 2>/dev/null | tr -d '\r')" >/dev/null || fail "keldra-cli.exe could not import the planes"
fi
menu f 2
file_dialog "Open" "$(winepath -w "$run" 2>/dev/null | tr -d '\r')\\planes.kdm"
expect_title "Keldra - [planes.kdm - MAP01]" "the planes opened"
focus_main
xdotool key c r
expect_status 2 " Scale: 1.000" "R sets scale 1"
xdotool mousemove $((cx + 16)) $((cy - 16))
sleep 0.3
xdotool key Tab
expect_status 2 " 320x200" "Tab switched to the 3D view of the planes"
# The status bar lies under the view: its left half holds part 0.
red_in() {
    convert "$artifacts/$1" -crop "$((width / 2))x40+${left}+$((top + height + 2))" +repage -depth 8 txt:- |
        awk -F'[()]' 'NR > 1 { split($2, c, ","); if (c[1] >= 150 && c[2] < 60 && c[3] < 60) n++ } END { print n + 0 }'
}
shot_until red.png '[ "$(red_in red.png)" -gt 20 ]'
[ "$(red_in red.png)" -gt 20 ] || fail "the counts past the visplane limit are not red ($(red_in red.png) red pixels)"
# Turned away to the corner's walls the counts are within the limits: no red.
xdotool mousemove $cx $cy mousedown 3
sleep 0.2
xdotool mousemove $((cx + 512)) $cy
sleep 0.2
xdotool mouseup 3
shot_until plain.png '[ "$(red_in plain.png)" -eq 0 ]'
[ "$(red_in plain.png)" -eq 0 ] || fail "the counts stay red facing the wall ($(status 1))"
echo "ok: 3D view shown ($colours colours), turned, wall picked, offsets saved, the counts red past the limit"
