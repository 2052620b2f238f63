#!/bin/sh
# End-to-end check of the map view under Wine on a virtual display: a room
# drawn with Ctrl and clicks shows white linedefs and vertices on the grey
# background; a click inside selects the sector and turns them red; the wheel
# zooms about the cursor; a thing placed from the picture menu shows its
# icon and follows a drag; after a build with the PVS option the saved map holds what was drawn
# and the PVS test colours the chosen subsector and the room it sees; a
# polygon closes with Enter; a refused vertex drag is shown put back at once;
# a selected sector is deleted; Alt and a click insert a vertex; the grid.
# The pixels are read from screenshots of the screen. Screenshots go to
# ARTIFACT_DIR/map_view/.
#
#   tests/windows/map_view_test.sh BUILD_DIR ARTIFACT_DIR [NATIVE_KELDRA_CLI]
. "$(dirname "$0")/harness.sh"
start_view_editor
# File > Save (the map keeps its name), then what keldra-cli reads from the
# saved map into info.txt.
save_and_read() {
    save_map
    info_map untitled.kdm >info.txt
}

# A room of 128 by 128 map units around the view's middle (scale 1 at start).
xdotool mousemove $((cx - 64)) $((cy + 64))
sleep 0.3
xdotool keydown ctrl
sleep 0.3
click $((cx - 64)) $((cy + 64))
click $((cx - 64)) $((cy - 64))
click $((cx + 64)) $((cy - 64))
click $((cx + 64)) $((cy + 64))
click $((cx - 64)) $((cy + 64))
xdotool keyup ctrl
xdotool mousemove $((cx + 200)) $((cy + 150))
shot_until room.png '[ "$(pixel room.png $((cx - 64)) $((cy - 64)))" = "255,255,255" ]'
# Where the room's white corners are on the screen: where they were clicked
# (a whole map coordinate lies between two pixels: a vertex's 5-pixel square
# may fall on either side).
set -- $(view_pixels room.png |
    awk -F'[,: ]+' '/#FFFFFF/ { if (n == 0 || $1 < x0) x0 = $1; if (n == 0 || $2 < y0) y0 = $2;
                               if ($1 > x1) x1 = $1; if ($2 > y1) y1 = $2; n++ }
                     END { print x0 + 0, y0 + 0, x1 + 0, y1 + 0, n + 0 }')
[ "$5" -gt 0 ] || fail "nothing white in the view after drawing a room"
# Vertices are 5-pixel squares centred on the corners: 128 + 4 pixels across.
[ $(($3 - $1)) -eq 132 ] && [ $(($4 - $2)) -eq 132 ] && within_one "$1" $((cx - 66)) && within_one "$2" $((cy - 66)) ||
    fail "the room spans $1,$2 to $3,$4 on the screen, clicked at $((cx - 64)),$((cy - 64)) to $((cx + 64)),$((cy + 64))"
[ "$(pixel room.png $((left + 3)) $((top + 3)))" = "128,128,128" ] ||
    fail "background is $(pixel room.png $((left + 3)) $((top + 3)))"
[ "$(pixel room.png $((cx - 64)) $((cy - 64)))" = "255,255,255" ] ||
    fail "corner vertex is $(pixel room.png $((cx - 64)) $((cy - 64)))"
near room.png $cx $((cy - 64)) 255,255,255 ||
    fail "top linedef is $(pixel room.png $cx $((cy - 64)))"
[ "$(pixel room.png $cx $cy)" = "128,128,128" ] ||
    fail "inside the room is $(pixel room.png $cx $cy)"

# A click inside selects the sector: its linedefs and vertices turn red.
click "$cx" "$cy"
xdotool mousemove $((cx + 200)) $((cy + 150))
shot_until selected.png '[ "$(pixel selected.png $((cx + 64)) $((cy + 64)))" = "255,0,0" ]'
[ "$(pixel selected.png $((cx + 64)) $((cy + 64)))" = "255,0,0" ] ||
    fail "selected corner is $(pixel selected.png $((cx + 64)) $((cy + 64)))"
near selected.png $((cx + 64)) $cy 255,0,0 ||
    fail "selected linedef is $(pixel selected.png $((cx + 64)) $cy)"

# The wheel zooms in about the cursor: the corner under it stays put.
xdotool mousemove $((cx - 64)) $((cy - 64))
sleep 0.3
xdotool click 4
wait_until '[ "$(status 2)" != " Scale: 1.000" ]' 5 || fail "the wheel did not zoom: '$(status 2)'"
shot_until zoomed.png '[ "$(pixel zoomed.png $((cx + 64)) $((cy + 64)))" != "255,0,0" ]'
[ "$(pixel zoomed.png $((cx - 64)) $((cy - 64)))" = "255,0,0" ] ||
    fail "corner after the wheel is $(pixel zoomed.png $((cx - 64)) $((cy - 64)))"
[ "$(pixel zoomed.png $((cx + 64)) $((cy + 64)))" != "255,0,0" ] ||
    fail "the far corner did not move with the zoom"

# A right click in the room opens the thing type menu: the first category,
# its first type, and that type's picture place a player start there. The
# room is no longer selected; the thing is its icon on a white square.
tx=$((cx - 64 + 80))
ty=$((cy - 64 + 80))
xdotool mousemove "$tx" "$ty" click 3
wait_until menu_open || fail "a right click opened no thing type menu"
sleep 0.3  # for the screenshot only: the menu drawn
import -window root "$artifacts/menu.png"
xdotool key Down Right Right Return
wait_until '! menu_open' || fail "the thing type menu stayed open"
expect_status 3 " Sectors: 1  Linedefs: 4  Vertices: 4  Things: 1" "a thing placed from the menu"
xdotool mousemove $((cx + 300)) $((cy + 200))
shot_until thing.png 'near thing.png $((tx - 18)) $((ty - 18)) 255,255,255'
# The player start's radius is 16 map units: 20 pixels at the zoom of 1.25.
near thing.png $((tx - 18)) $((ty - 18)) 255,255,255 ||
    fail "the thing's square is $(pixel thing.png $((tx - 18)) $((ty - 18)))"
green=$(count_colour thing.png 148228)
[ "$green" -gt 20 ] || fail "no player start icon ($green green pixels)"
near thing.png $((cx - 64)) $((cy - 64)) 255,255,255 ||
    fail "the room stayed selected after the right click"

# The thing dragged by 40 pixels follows the mouse and is red while selected.
xdotool mousemove "$tx" "$ty" mousedown 1
sleep 0.3
xdotool mousemove $((tx + 20)) $((ty + 20))
sleep 0.3
xdotool mousemove $((tx + 40)) $((ty + 40))
sleep 0.3
xdotool mouseup 1
xdotool mousemove $((cx + 300)) $((cy + 200))
shot_until thing-dragged.png 'near thing-dragged.png $((tx + 40 - 18)) $((ty + 40 - 18)) 255,0,0'
near thing-dragged.png $((tx + 40 - 18)) $((ty + 40 - 18)) 255,0,0 ||
    fail "the dragged thing's square is $(pixel thing-dragged.png $((tx + 22)) $((ty + 22)))"
[ "$(pixel thing-dragged.png $((tx - 18)) $((ty - 18)))" = "128,128,128" ] ||
    fail "the thing is still drawn where the drag began"

# The PVS test after a build with the PVS option: rooms A and B share a wall,
# room C stands apart. A click in B shows B red and A, which B sees, pink.
wineserver -k
wineserver -w
rm -f keldra.cfg untitled.kdm
printf 'buildoption1\t\t1\r\n' >keldra.cfg
start_view_editor
room $((cx - 150)) $((cy - 50)) $((cx - 50)) $((cy + 50))
room $((cx - 50)) $((cy - 50)) $((cx + 50)) $((cy + 50))
room $((cx + 150)) $((cy - 50)) $((cx + 250)) $((cy + 50))
shot rooms.png
# Build: the map is saved first under its default name (no, keep it).
menu b 1
build_despite_errors
answer 上書き保存 n "saving before the build"
wait_until '[ -s untitled.wad ]' 60 || fail "no PWAD was built"
expect_status 0 " ビルドしました" "after the build"
close_findings
info_map untitled.kdm >info.txt
grep -q "10 vertices, 11 linedefs, 3 sectors, 0 things" info.txt || fail "the saved map: $(cat info.txt)"
[ -s untitled.wad ] || fail "no PWAD was built"
# View menu: grid, axes, BSP lines, PVS test.
menu v 4
click "$cx" "$cy"
xdotool mousemove $((cx + 300)) $((cy + 200))
shot_until pvs.png 'near pvs.png "$cx" "$cy" 255,0,0'
near pvs.png "$cx" "$cy" 255,0,0 || fail "the chosen subsector is $(pixel pvs.png "$cx" "$cy")"
near pvs.png $((cx - 100)) "$cy" 255,128,128 ||
    fail "the room seen from it is $(pixel pvs.png $((cx - 100)) "$cy")"
[ "$(pixel pvs.png $((cx + 200)) "$cy")" = "128,128,128" ] ||
    fail "the room apart is $(pixel pvs.png $((cx + 200)) "$cy")"

# PVS test off; a triangle closed with Enter; a vertex dragged across a wall
# is refused with a warning and shown back where it was (still selected,
# so red); the triangle is
# selected and deleted; the map saved again.
menu v 4
xdotool mousemove $((cx - 100)) $((cy + 150))
sleep 0.3
xdotool keydown ctrl
sleep 0.3
click $((cx - 100)) $((cy + 150))
click "$cx" $((cy + 150))
click "$cx" $((cy + 250))
xdotool key Return
sleep 0.3
xdotool keyup ctrl
expect_status 3 " Sectors: 4  Linedefs: 14  Vertices: 13  Things: 0" "the triangle closed with Enter"
shot_until triangle.png 'near triangle.png $((cx - 50)) $((cy + 200)) 255,255,255'
near triangle.png $((cx - 50)) $((cy + 200)) 255,255,255 || fail "the triangle closed with Enter is not drawn"
xdotool mousemove $((cx + 150)) $((cy - 50)) mousedown 1
sleep 0.3
xdotool mousemove $((cx + 220)) $((cy - 20))
sleep 0.3
xdotool mousemove $((cx + 300)) "$cy"
sleep 0.3
xdotool mouseup 1
# The warning's Return is released through the keyboard (send_key), so no
# Return stays held down to repeat into the frame.
answer_warning refused.png
xdotool mousemove $((cx + 300)) $((cy + 200))
shot_until put-back.png 'near put-back.png $((cx + 150)) $((cy - 50)) 255,0,0'
near put-back.png $((cx + 150)) $((cy - 50)) 255,0,0 ||
    fail "the refused vertex is not back in its corner"
[ "$(pixel put-back.png $((cx + 300)) "$cy")" = "128,128,128" ] ||
    fail "the refused vertex is still shown where it was dropped"
click $((cx - 30)) $((cy + 180))
xdotool key Delete
wait_until 'status 3 | grep -q "^ Sectors: 3 "' 5 || fail "the triangle was not deleted: '$(status 3)'"
save_and_read
grep -q " 3 sectors" info.txt || fail "after deleting the triangle: $(cat info.txt)"
shot_until deleted.png '[ "$(pixel deleted.png $((cx - 50)) $((cy + 150)))" = "128,128,128" ]'
[ "$(pixel deleted.png $((cx - 50)) $((cy + 150)))" = "128,128,128" ] ||
    fail "the deleted triangle is still drawn"

# Alt and a click on room C's bottom wall insert a vertex; grid 64 from the
# View menu draws its lines on whole multiples of 64 around the origin,
# which is at the middle of the view.
xdotool mousemove $((cx + 200)) $((cy + 50))
sleep 0.3
xdotool keydown alt
sleep 0.3
click $((cx + 200)) $((cy + 50))
xdotool keyup alt
wait_until 'status 3 | grep -q " Vertices: 11 "' 5 || fail "Alt and a click inserted no vertex: '$(status 3)'"
# The released Alt may have selected the menu bar.
xdotool key Escape
wait_until '! menu_open' || fail "the menu bar stayed selected"
focus_main
xdotool key alt+v
wait_until menu_open || fail "the View menu did not open"
xdotool key Right Down Down Down Down Return
wait_until '! menu_open' || fail "the grid submenu stayed open"
save_and_read
grep -q "11 vertices, 12 linedefs, 3 sectors" info.txt || fail "after inserting a vertex: $(cat info.txt)"
xdotool mousemove $((cx + 300)) $((cy + 200))
originX=$((left + width / 2))
originY=$((top + height / 2))
shot_until grid.png 'near grid.png $((originX + 256)) $((originY - 300)) 112,112,112'
near grid.png $((originX + 256)) $((originY - 300)) 112,112,112 ||
    fail "no grid line at x = 256: $(pixel grid.png $((originX + 256)) $((originY - 300)))"
near grid.png $((originX - 300)) $((originY - 192)) 112,112,112 ||
    fail "no grid line at y = 192: $(pixel grid.png $((originX - 300)) $((originY - 192)))"
[ "$(pixel grid.png $((originX + 224)) $((originY - 300)))" = "128,128,128" ] ||
    fail "a grid line between the multiples of 64"

echo "Map view under Wine: ok in $(($(date +%s) - began)) s (screenshots in $artifacts)"
