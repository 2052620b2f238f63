#!/bin/sh
# End-to-end check of drawing in the map view under Wine: a room drawn
# counter-clockwise in the void is refused; a clockwise room holds a
# counter-clockwise pillar (a hole) and a clockwise room inside it, and the
# walls face the right way (the built PWAD passes the validator, only the
# inner room's walls are two-sided); an edge may cross a wall, one that
# would cross the drawing itself is refused, and the polygon is dropped with
# Esc; a
# corner vertex is white, and red once selected; the arrow
# keys scroll, A fits the map into the view, and the BSP lines of the build
# are shown in their grey. The pixels are read from screenshots of the
# screen. Screenshots go to ARTIFACT_DIR/map_view_drawing/.
#
#   tests/windows/map_view_drawing_test.sh BUILD_DIR ARTIFACT_DIR [NATIVE_KELDRA_CLI]
. "$(dirname "$0")/harness.sh"
start_view_editor

# A room drawn counter-clockwise in the void would be a hole in nothing: refused.
polygon $((cx + 260)) $((cy - 120)) $((cx + 260)) $((cy - 60)) $((cx + 320)) $((cy - 60)) $((cx + 320)) $((cy - 120))
answer_warning void-in-void.png
xdotool key Escape
# The outer room, clockwise.
polygon $((cx - 200)) $((cy - 150)) $((cx + 200)) $((cy - 150)) $((cx + 200)) $((cy + 150)) $((cx - 200)) $((cy + 150))
# Inside it a pillar, counter-clockwise: a hole in the outer room.
polygon $((cx - 150)) $((cy - 100)) $((cx - 150)) $((cy - 20)) $((cx - 70)) $((cy - 20)) $((cx - 70)) $((cy - 100))
# And a room inside the room, clockwise, one corner at (cx, cy).
polygon "$cx" "$cy" $((cx + 80)) "$cy" $((cx + 80)) $((cy + 80)) "$cx" $((cy + 80))
away
expect_status 3 " Sectors: 2  Linedefs: 12  Vertices: 12  Things: 0" "the rooms and the pillar drawn"
shot_until rooms.png '[ "$(pixel rooms.png "$cx" "$cy")" = "255,255,255" ]'
# The outer room's top-left corner is the white extreme of the view, where
# it was clicked (a whole map coordinate lies between two pixels: the
# vertex's 5-pixel square may fall on either side).
set -- $(view_pixels rooms.png |
    awk -F'[,: ]+' '/#FFFFFF/ { if (n == 0 || $1 < x0) x0 = $1; if (n == 0 || $2 < y0) y0 = $2; n++ }
                     END { print x0 + 0, y0 + 0, n + 0 }')
[ "$3" -gt 0 ] || fail "nothing white in the view after drawing the rooms"
within_one "$1" $((cx - 202)) && within_one "$2" $((cy - 152)) ||
    fail "the outer room's corner is at $1,$2 on the screen, clicked at $((cx - 200)),$((cy - 150))"
[ "$(pixel rooms.png "$cx" "$cy")" = "255,255,255" ] ||
    fail "the vertex at the middle is $(pixel rooms.png "$cx" "$cy")"
near rooms.png $((cx - 200)) "$cy" 255,255,255 || fail "the outer room's left wall is not drawn"
near rooms.png $((cx - 110)) $((cy - 20)) 255,255,255 || fail "the pillar is not drawn"

# An edge from outside across the outer room's right wall is taken (it
# would split the wall); one that crosses the drawing's own first edge is
# refused with a warning; Esc then drops the polygon being drawn.
xdotool mousemove $((cx + 260)) $((cy - 100))
sleep 0.3
xdotool keydown ctrl
sleep 0.3
click $((cx + 260)) $((cy - 100))
click $((cx + 260)) $((cy - 40))
click $((cx + 140)) $((cy - 40))
[ -z "$(visible Keldra)" ] || fail "the edge across the wall was refused"
xdotool mousemove $((cx + 300)) $((cy - 70)) click 1
answer_warning crossing.png
xdotool keyup ctrl
# The keys reach the frame again after the box, without a click first.
[ "$(status 0)" = " セクター描画モード" ] || fail "not drawing after the refused edge: $(status 0)"
xdotool key Escape
expect_status 0 " 選択オブジェクト: 無し" "Esc after the warning ends the drawing"

# The corner at (cx, cy), clicked, is selected and red.
click "$cx" "$cy"
away
expect_status 0 " 選択オブジェクト: Vertex  X 0 Y0" "the middle corner clicked"
shot_until vertex-selected.png '[ "$(pixel vertex-selected.png "$cx" "$cy")" = "255,0,0" ]'
[ "$(pixel vertex-selected.png "$cx" "$cy")" = "255,0,0" ] ||
    fail "the selected vertex is $(pixel vertex-selected.png "$cx" "$cy")"
xdotool key Escape

# Build (the map is saved first; its default name is kept) and read back.
xdotool key alt+b
wait_until menu_open || fail "alt+b opened no menu"
xdotool key Return
build_despite_errors
answer 上書き保存 n "saving before the build"
wait_until '[ -s untitled.wad ]' 60 || fail "no PWAD was built"
expect_status 0 " ビルドしました" "after the build"
close_findings
# The keys reach the frame after the question, without a click first: the
# right arrow scrolls by 10 pixels and back.
xdotool key Right
expect_status 1 " Center: X 10 Y 0" "the arrow key after the build's question"
xdotool key Left
expect_status 1 " Center: X 0 Y 0" "the arrow key back"
info_map untitled.kdm >info.txt
grep -q "12 vertices, 12 linedefs, 2 sectors, 0 things" info.txt ||
    fail "the refused polygons left something behind: $(cat info.txt)"
[ -s untitled.wad ] || fail "no PWAD was built"
wine "$build/keldra-cli.exe" check untitled.wad >check.txt 2>&1 || fail "the built PWAD: $(cat check.txt)"
# Every wall of the inner room has the outer room behind it.
two_sided=$(python3 - untitled.wad <<'EOF'
import struct, sys
data = open(sys.argv[1], "rb").read()
count, directory = struct.unpack_from("<ii", data, 4)
for i in range(count):
    offset, size, name = struct.unpack_from("<ii8s", data, directory + 16 * i)
    if name.rstrip(b"\0") == b"LINEDEFS":
        lines = [struct.unpack_from("<7H", data, offset + 14 * j) for j in range(size // 14)]
        print(sum(1 for line in lines if line[6] != 0xFFFF and line[2] & 4))
EOF
)
[ "$two_sided" = 4 ] || fail "$two_sided two-sided linedefs instead of the inner room's 4"

# The build's BSP lines (View > BSP lines): the partitions that run through
# the outer room's open floor are drawn grey.
xdotool key alt+v
wait_until menu_open || fail "alt+v opened no menu"
xdotool key Down Down Return
wait_until '! menu_open' || fail "the View menu stayed open"
away
shot_until bsp-lines.png '[ "$(count_colour bsp-lines.png A0A0A0)" -gt 20 ]'
grey=$(count_colour bsp-lines.png A0A0A0)
[ "$grey" -gt 20 ] || fail "no BSP lines are drawn ($grey grey pixels)"

# Three presses of the right arrow scroll the view 30 pixels: the map moves left.
xdotool key Right Right Right
away
expect_status 1 " Center: X 30 Y 0" "three presses of the right arrow"
shot_until scrolled.png '[ "$(pixel scrolled.png $((cx - 30)) "$cy")" = "255,255,255" ]'
[ "$(pixel scrolled.png $((cx - 30)) "$cy")" = "255,255,255" ] ||
    fail "after scrolling, the middle vertex is not 30 pixels left: $(pixel scrolled.png $((cx - 30)) "$cy")"

# A fits the map: the outer room's corners are where the fit puts them, a
# tenth inside the view's shorter fit.
xdotool key a
away
wait_until '[ "$(status 2)" != " Scale: 1.000" ]' 5 || fail "A did not fit the map: '$(status 2)'"
set -- $(awk -v w="$width" -v h="$height" 'BEGIN {
    s = (w / h < 400 / 300 ? w / 400 : h / 300) * 0.9
    printf "%d %d\n", 200 * s + 0.5, 150 * s + 0.5 }')
# The fit centres the map's extent in the view, whose middle is
# (width / 2, height / 2) in its own pixels.
ox=$((left + width / 2))
oy=$((top + height / 2))
fit_x=$1 fit_y=$2
shot_until fit.png 'near fit.png $((ox - fit_x)) $((oy - fit_y)) 255,255,255'
near fit.png $((ox - $1)) $((oy - $2)) 255,255,255 ||
    fail "after A the top-left corner is not at -$1,-$2 from the middle"
near fit.png $((ox + $1)) $((oy + $2)) 255,255,255 ||
    fail "after A the bottom-right corner is not at $1,$2 from the middle"

echo "Map view drawing under Wine: ok in $(($(date +%s) - began)) s (screenshots in $artifacts)"
