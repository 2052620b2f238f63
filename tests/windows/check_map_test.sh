#!/bin/sh
# End-to-end check under Wine of the map check: a room whose top-left corner
# is there twice (two vertices at one place) is opened; ビルド → マップのチェック
# opens the findings window beside the frame, its one warning chosen; Enter
# (Show) selects the vertex and centres the view on it, read from the
# screen's pixels; the Fix button merges the vertices and the list is empty;
# Ctrl+Z in the list brings the fault and its finding back, a double-click
# on it shows it again, Ctrl+Y in the
# frame, the list open beside it, fixes it again; Esc closes the list, F8 opens it and
# Tab leads from the list to the buttons that apply; made larger, the window
# lays out its controls again. A room without a player start, once a check
# finds that an error, is built only after the question F7 asks. The
# list's rows come from probe.exe. Screenshots go to ARTIFACT_DIR/check_map/.
#
#   tests/windows/check_map_test.sh BUILD_DIR ARTIFACT_DIR [NATIVE_KELDRA_CLI]
. "$(dirname "$0")/harness.sh"
list_title=マップのチェック
list_id=2058
summary_id=2059
fix_id=2052

# A 256 by 256 room, with the players' starts or without; wall 1 starts at
# vertex 4, a twin of vertex 1 at (0, 256).
write_room() {
    python3 - "$@" <<'EOF'
import struct, sys
def name8(t): return t.encode().ljust(8, b"\0")
vertexes = [(0, 0), (0, 256), (256, 256), (256, 0), (0, 256)]
walls = [(0, 1), (4, 2), (2, 3), (3, 0)]
# The player starts 1 to 4 and four deathmatch starts, clear of each other.
starts = [(128, 128, 1), (64, 64, 2), (192, 64, 3), (64, 192, 4),
          (40, 128, 11), (216, 128, 11), (128, 40, 11), (128, 216, 11)]
lumps = [("MAP01", b""),
         ("THINGS", b"".join(struct.pack("<hhhhh", x, y, 0, kind, 7) for x, y, kind in starts)
                    if sys.argv[2] == "start" else b""),
         ("LINEDEFS", b"".join(struct.pack("<hhhhhhh", a, b, 1, 0, 0, i, -1) for i, (a, b) in enumerate(walls))),
         ("SIDEDEFS", b"".join(struct.pack("<hh8s8s8sh", 0, 0, name8("-"), name8("-"), name8("STARTAN3"), 0)
                              for _ in walls)),
         ("VERTEXES", b"".join(struct.pack("<hh", x, y) for x, y in vertexes)),
         ("SECTORS", struct.pack("<hh8s8shhh", 0, 128, name8("FLOOR4_8"), name8("CEIL3_5"), 160, 0, 0))]
data, directory, offset = b"", b"", 12
for name, lump in lumps:
    directory += struct.pack("<ii8s", offset, len(lump), name8(name))
    data += lump
    offset += len(lump)
open(sys.argv[1], "wb").write(b"PWAD" + struct.pack("<ii", len(lumps), offset) + data + directory)
EOF
}
write_room "$work/dup.wad" start
if [ -n "$cli" ]; then
    "$cli" import "$work/dup.wad" MAP01 -o "$run/dup.kdm" >/dev/null || fail "the room could not be imported"
else
    (cd "$work" && wine "$build/keldra-cli.exe" import dup.wad MAP01 -o dup.kdm >/dev/null 2>&1) &&
        cp "$work/dup.kdm" "$run/dup.kdm" || fail "the room could not be imported"
fi

start_view_editor "$run"
menu f 2
file_dialog "Open" "$(winepath -w "$run" 2>/dev/null | tr -d '\r')\\dup.kdm"
expect_title "Keldra - [dup.kdm - MAP01]" "the room opened"
expect_status 3 " Sectors: 1  Linedefs: 4  Vertices: 5  Things: 8" "the room opened"
focus_main
xdotool key c r
expect_status 1 " Center: X 0 Y 0" "C centres the view"

rows() { probe rows "$list_title" "$list_id"; }
expect_rows() {
    rows_want=$1
    wait_until '[ "$(rows)" = "$rows_want" ]' 10 || fail "the list shows:
$(rows)
expected:
$rows_want
($2)"
}
tab=$(printf '\t')
finding="    警告${tab}duplicate-vertex${tab}頂点 4${tab}頂点 4 は頂点 1 と同じ位置 (0, 256) にあります  (修正できます)"
one_finding="■ 警告 (1 件)${tab}${tab}${tab}
$finding
selected 1"

# ビルド → マップのチェック: the tool window opens, its finding chosen, the
# keyboard in its list. The menu shows the item's key (menu.png).
focus_main
xdotool key alt+b
wait_until menu_open 5 || fail "the Build menu did not open"
xdotool key Up  # from the first item round to the last: the map check
shot menu.png
xdotool key Return
wait_until '! menu_open' 5 || fail "the Build menu stayed open"
box "$list_title" 20 >/dev/null || fail "no findings window"
expect_rows "$one_finding" "the duplicate vertex found"
[ "$(probe text "$list_title" "$summary_id")" = "1 件の問題が見つかりました" ] ||
    fail "the summary says '$(probe text "$list_title" "$summary_id")'"
wait_until '[ "$(probe focus)" = "$list_id $list_title" ]' 5 || fail "the list does not have the keyboard: $(probe focus)"
shot list.png

# Enter is Show: the vertex selected, at the view's centre.
xdotool key Return
expect_status 1 " Center: X 0 Y 256" "Show centres the view on the vertex"
expect_status 0 " 選択オブジェクト: Vertex  X 0 Y256" "Show selects the vertex"
shot_until shown.png 'near shown.png "$cx" "$cy" 255,0,0'
near shown.png "$cx" "$cy" 255,0,0 || fail "the vertex at the view's centre is not drawn selected"

# Fix: the twins become one vertex, the list is checked again and is empty.
set -- $(probe control "$list_title" "$fix_id")
xdotool mousemove "$1" "$2" click 1
expect_status 3 " Sectors: 1  Linedefs: 4  Vertices: 4  Things: 8" "Fix merges the vertices"
expect_rows "selected -1" "nothing left after the fix"
[ "$(probe text "$list_title" "$summary_id")" = "問題は見つかりませんでした" ] ||
    fail "the summary after the fix says '$(probe text "$list_title" "$summary_id")'"
shot fixed.png

# The frame's keys work in the list: one undo takes the fix back and the
# list finds the fault again; in the frame, with the list open beside it,
# redo fixes it once more.
wait_until '[ "$(probe focus)" = "$list_id $list_title" ]' 5 ||
    fail "the grey Fix button did not hand the keyboard to the list: $(probe focus)"
xdotool key ctrl+z
expect_status 3 " Sectors: 1  Linedefs: 4  Vertices: 5  Things: 8" "Ctrl+Z undoes the fix in one step"
expect_rows "$one_finding" "the fault found again after undo"
# A double-click on the finding is Show.
focus_main
xdotool key c
expect_status 1 " Center: X 0 Y 0" "C centres the view on the origin"
set -- $(probe item "$list_title" "$list_id" 1)
[ $# -eq 2 ] || fail "the finding's row has no place on the screen"
xdotool mousemove "$1" "$2" click --repeat 2 --delay 80 1
expect_status 1 " Center: X 0 Y 256" "a double-click on the finding shows it"
expect_status 0 " 選択オブジェクト: Vertex  X 0 Y256" "a double-click on the finding selects the vertex"
focus_main
xdotool key ctrl+y
expect_status 3 " Sectors: 1  Linedefs: 4  Vertices: 4  Things: 8" "Ctrl+Y fixes again"
expect_rows "selected -1" "nothing left after redo"
shot redone.png

# Esc in the list closes it and the frame gets the keyboard; F8 opens it again.
set -- $(probe control "$list_title" "$list_id")
xdotool mousemove "$1" "$2" click 1
keyboard_in "$list_title" || fail "the findings window did not take the keyboard"
send_key "$list_title" Escape || fail "Esc did not close the findings window"
wait_until '[ "$(probe active)" = 1 ]' 5 || fail "the frame did not get the keyboard back"
xdotool key F8
box "$list_title" 10 >/dev/null || fail "F8 did not open the findings window"
expect_rows "selected -1" "F8 checks the fixed map"
# Made larger by its top-left corner, dragged up and left as a person
# resizes it, the window's list grows with it and the close button stays in
# the bottom-right corner.
set -- $(probe control "$list_title" 2)
close_before="$1 $2"
set -- $(probe control "$list_title" "$list_id")
list_before="$1 $2"
set -- $(xwininfo -id "$(visible "$list_title")" | awk '
    /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF } END { print x + 2, y + 2 }')
xdotool mousemove "$1" "$2" mousedown 1
sleep 0.2
xdotool mousemove $(($1 - 100)) $(($2 - 60))
sleep 0.2
xdotool mousemove $(($1 - 200)) $(($2 - 120)) mouseup 1
wait_until '[ "$(probe control "$list_title" "$list_id")" != "$list_before" ]' 5 || fail "the list kept its size"
set -- $(probe control "$list_title" "$list_id") $list_before
within_one $(($3 - $1)) 100 && within_one $(($4 - $2)) 60 ||
    fail "the list's middle went from $list_before to $1 $2: it did not grow with the window"
[ "$(probe control "$list_title" 2)" = "$close_before" ] || fail "the close button left the corner"
shot reopened.png
# The keyboard reaches the buttons: Tab from the list skips the grey ones.
wait_until '[ "$(probe focus)" = "$list_id $list_title" ]' 5 || fail "F8 left the keyboard at $(probe focus)"
xdotool key Tab
wait_until '[ "$(probe focus)" = "2055 $list_title" ]' 5 || fail "Tab went to $(probe focus), not 再チェック"
send_key "$list_title" Escape || fail "Esc did not close the findings window the second time"

save_map
"${cli:-false}" lint "$run/dup.kdm" >"$work/lint.txt" 2>/dev/null || [ -z "$cli" ] ||
    fail "keldra-cli lint finds errors in the saved map"
[ -z "$cli" ] || [ ! -s "$work/lint.txt" ] || fail "the saved map still has findings: $(cat "$work/lint.txt")"
# Build of a map with errors: the findings window shows them and a question
# asks first; No builds nothing, Yes builds. The room without a player
# start is such a map once a check finds it an error.
write_room "$work/gate.wad" none
if [ -n "$cli" ] && "$cli" import "$work/gate.wad" MAP01 -o "$run/gate.kdm" >/dev/null &&
    ! "$cli" lint "$run/gate.kdm" >"$work/gate-lint.txt" 2>/dev/null; then
    menu f 2
    file_dialog "Open" "$(winepath -w "$run" 2>/dev/null | tr -d '\r')\\gate.kdm"
    expect_title "Keldra - [gate.kdm - MAP01]" "the room without a player start opened"
    focus_main
    xdotool key F7
    box ビルド 20 >/dev/null || fail "no question before building a map with errors"
    [ -n "$(visible "$list_title")" ] || fail "the findings window does not show the errors"
    rows | head -n 1 | grep -q "^■ エラー" || fail "the list does not begin with the errors: $(rows)"
    shot asked.png
    answer ビルド n "the build of a map with errors"
    no_box ビルド || fail "the question came again"
    [ ! -f "$run/gate.wad" ] || fail "No built the map with errors"
    focus_main
    xdotool key F7
    answer ビルド y "the build of a map with errors, Yes"
    # The builder's own warning about a map of one convex sector comes next.
    answer_warning one-sector.png
    wait_until '[ -f "$run/gate.wad" ]' 20 || fail "Yes did not build the map with errors"
else
    echo "  (no check finds an error in a room without a player start: the question before a build is left out)"
fi
echo "Map check under Wine: ok in $(($(date +%s) - began)) s (screenshots in $artifacts)"
