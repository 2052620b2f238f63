#!/bin/sh
# End-to-end check of the conventions every Windows editor has, under Wine:
# a map named on the command line opens at start, the menus show their keys,
# Ctrl+S saves and Ctrl+Shift+S saves as, F7 builds, the recent files at the
# bottom of the File menu reopen a map (and one that is gone is named and
# leaves the list), and the window's size, position and maximized state
# come back after a restart, pulled onto the screen when they lie off it; a
# WAD named on the command line offers its levels. Files dragged from
# another X client and dropped on the view: a map opens (after the question
# about unsaved changes), a WAD offers its levels, another file is refused.
# Screenshots go to ARTIFACT_DIR/conventions/.
#
#   tests/windows/conventions_test.sh BUILD_DIR ARTIFACT_DIR NATIVE_KELDRA_CLI
. "$(dirname "$0")/harness.sh"

maps="$work/マップ 置き場"
mkdir -p "$maps"
cp "$root/samples/two_rooms.kdm" "$maps/two_rooms.kdm"
winmaps="$(winepath -w "$maps" 2>/dev/null | tr -d '\r')"
cfg="$run/keldra.cfg"
setting() { tr -d '\r' <"$cfg" | sed -n "s/^$1\t\t//p" | iconv -f CP932 -t UTF-8; }

# The frame's rectangle on the screen: left top width height. Wine draws
# the frame itself, so the X window is the whole frame.
geometry() {
    xwininfo -id "$main" 2>/dev/null | awk '
        /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }'
}
expect_geometry() {
    want=$1
    wait_until '[ "$(geometry)" = "$want" ]' 10 || fail "the frame is at '$(geometry)', expected '$want' ($2)"
}
# The keyboard to the frame: a click on its title bar, wherever it stands.
focus_frame() {
    # No click when it has it already: a click soon after the double-click
    # on the title bar would make another.
    [ "$(probe active)" != 1 ] || return 0
    set -- $(geometry)
    xdotool mousemove $(($1 + $3 / 2)) $(($2 + 10)) click 1
    wait_until '[ "$(probe active)" = 1 ]' 5 || fail "the frame did not take the keyboard"
}
# Starts the editor in $run with the arguments given; waits for its frame.
start_with() {
    (cd "$run" && exec wine keldra.exe "$@" >editor.log 2>&1) &
    editor=$!
    main=$(wine_wait_window '^Keldra - \[' 60) || fail "no main window"
    wait_until '[ -n "$(geometry)" ]' 10
}
finish() {
    focus_frame
    xdotool key alt+F4
    expect_exit "$1"
}

# --- a map on the command line, a placement kept from the last run ----------

printf 'windowleft\t\t40\r\nwindowtop\t\t30\r\nwindowwidth\t\t1000\r\nwindowheight\t\t760\r\n' >"$cfg"
start_with "$winmaps\\two_rooms.kdm"
expect_title "Keldra - [two_rooms.kdm - MAP01]" "the map named on the command line"
expect_status 3 " Sectors: 2  Linedefs: 9  Vertices: 8  Things: 2" "the map named on the command line"
expect_geometry "40 30 1000 760" "the kept placement"
view_origin

# The menus show their keys.
focus_frame
xdotool key alt+f
wait_until menu_open || fail "alt+f opened no menu"
sleep 0.3  # for the screenshot only: the menu drawn
import -window root "$artifacts/file-menu.png"
xdotool key Escape Escape
wait_until '! menu_open' || fail "the File menu stayed open"
focus_frame
xdotool key alt+b
wait_until menu_open || fail "alt+b opened no menu"
sleep 0.3  # for the screenshot only: the menu drawn
import -window root "$artifacts/build-menu.png"
xdotool key Escape Escape
wait_until '! menu_open' || fail "the Build menu stayed open"

# Ctrl+S saves the map named on the command line, without a question.
draw_sector -250 -250 -250 -150 -150 -150 -150 -250
expect_title "Keldra - [two_rooms.kdm * - MAP01]" "a room drawn"
xdotool key ctrl+s
expect_title "Keldra - [two_rooms.kdm - MAP01]" "after Ctrl+S"
expect_status 0 " 保存しました" "after Ctrl+S"
"$cli" info "$maps/two_rooms.kdm" | grep -q "3 sectors" || fail "Ctrl+S wrote: $("$cli" info "$maps/two_rooms.kdm")"

# Ctrl+S while a room is being drawn: the map is saved and the room goes on.
xdotool keydown ctrl
sleep 0.2
click_map -250 150
click_map -250 250
xdotool key s
expect_status 0 " 保存しました" "Ctrl+S in the middle of a room"
click_map -150 250
click_map -150 150
xdotool key Return
xdotool keyup ctrl
expect_status 3 " Sectors: 4  Linedefs: 17  Vertices: 16  Things: 2" "the room finished after Ctrl+S"
expect_title "Keldra - [two_rooms.kdm * - MAP01]" "the room finished after Ctrl+S"

# F7 builds (saving first).
xdotool key F7
wait_until '[ -f "$maps/two_rooms.wad" ]' 30 || fail "F7 built no two_rooms.wad"
expect_status 0 " ビルドしました" "after F7"

# Ctrl+Shift+S saves as; the new name goes to the top of the recent files.
xdotool key ctrl+shift+s
file_dialog "Save As" "$winmaps\\copy.kdm"
expect_title "Keldra - [copy.kdm - MAP01]" "after Ctrl+Shift+S"
[ -f "$maps/copy.kdm" ] || fail "Ctrl+Shift+S wrote no copy.kdm"

# The second recent file (&2) reopens the map saved first.
draw_sector -250 -100 -250 0 -150 0 -150 -100
focus_frame
xdotool key alt+f
wait_until menu_open || fail "alt+f opened no menu"
sleep 0.3  # for the screenshot only: the menu drawn
import -window root "$artifacts/recent-files.png"
xdotool key 2
answer "Keldra" n "the recent file with unsaved changes"
expect_title "Keldra - [two_rooms.kdm - MAP01]" "reopened from the recent files"
expect_status 3 " Sectors: 4  Linedefs: 17  Vertices: 16  Things: 2" "reopened from the recent files"

# Maximized with a double-click on the title bar, then closed.
set -- $(geometry)
xdotool mousemove $(($1 + $3 / 2)) $(($2 + 10)) click --repeat 2 --delay 80 1
wait_until '[ "$(geometry | cut -d" " -f3)" -gt 1000 ]' 10 || fail "the double-click did not maximize: $(geometry)"
maximized=$(geometry)
finish "the first run"
[ "$(setting windowleft) $(setting windowtop) $(setting windowwidth) $(setting windowheight)" = "40 30 1000 760" ] ||
    fail "keldra.cfg keeps the placement: $(tr -d '\r' <"$cfg" | grep ^window)"
[ "$(setting windowmaximized)" = 1 ] || fail "keldra.cfg does not keep the maximized state"
[ "$(setting recent1)" = "$winmaps\\two_rooms.kdm" ] || fail "recent1 is '$(setting recent1)'"
[ "$(setting recent2)" = "$winmaps\\copy.kdm" ] || fail "recent2 is '$(setting recent2)'"
[ "$(setting recent3)" = undesignated ] || fail "recent3 is '$(setting recent3)'"
[ "$(tr -d '\r' <"$cfg" | head -1)" = "$(printf 'gamefile\t\tundesignated')" ] || fail "keldra.cfg begins: $(head -1 "$cfg")"

# --- the restart: maximized again, restored to the kept rectangle -----------

start_with
expect_title "Keldra - [untitled.kdm - MAP01]" "a start without a file"
expect_geometry "$maximized" "maximized again after the restart"
import -window root "$artifacts/restarted.png"
set -- $(geometry)
xdotool mousemove $(($1 + $3 / 2)) $(($2 + 10)) click --repeat 2 --delay 80 1
expect_geometry "40 30 1000 760" "restored after the restart"

# A recent file that is gone is named, and leaves the list.
rm "$maps/copy.kdm"
focus_frame
xdotool key alt+f
wait_until menu_open || fail "alt+f opened no menu"
xdotool key 2
box "Keldra" >/dev/null || fail "no message for the recent file that is gone"
import -window root "$artifacts/gone.png"
answer "Keldra" Return "the recent file that is gone"
expect_title "Keldra - [untitled.kdm - MAP01]" "nothing opened for a file that is gone"
finish "the second run"
[ "$(setting recent2)" = undesignated ] || fail "the file that is gone stays as recent2: '$(setting recent2)'"
[ "$(setting windowmaximized)" = 0 ] || fail "the restored frame is kept as maximized"

# --- a placement no screen shows; a WAD named on the command line ----------

# The WAD's levels are offered as File > WADからマップを読み込む offers them.
"$cli" build "$maps/two_rooms.kdm" -o "$maps/levels.wad" >/dev/null
sed -i 's/^windowleft\t\t.*/windowleft\t\t5000\r/' "$cfg"
start_with "$winmaps\\levels.wad"
set -- $(geometry)
[ "$1" -ge 0 ] && [ $(($1 + $3)) -le 1280 ] && [ "$2" = 30 ] && [ "$3" = 1000 ] ||
    fail "the frame kept off the screen stands at $*"
echo "placed at $* for windowleft 5000"
box "WADからマップを読み込む" >/dev/null || fail "no list of the maps of the WAD on the command line"
send_key "WADからマップを読み込む" Return || fail "the list of maps stayed open"
expect_title "Keldra - [untitled.kdm * - MAP01]" "the level of the WAD on the command line"
expect_status 3 " Sectors: 4  Linedefs: 17  Vertices: 16  Things: 2" "the level of the WAD on the command line"
focus_frame
xdotool key alt+F4
answer "Keldra" n "exit after the WAD's level"
expect_exit "the third run"

# --- files dropped on the view, as from a file manager ----------------------

# hall.kdm (MAP03) beside two_rooms.kdm, a WAD with both their levels, and a
# file of another kind.
(cd "$maps" && "$cli" script "$root/samples/hall.kms" >/dev/null) || fail "samples/hall.kms wrote no hall.kdm"
"$cli" build "$maps/hall.kdm" -o "$maps/hall.wad" >/dev/null
python3 - "$maps/levels.wad" "$maps/hall.wad" "$maps/both levels.wad" <<'EOF'
import struct, sys
lumps = []
for path in sys.argv[1:3]:
    data = open(path, "rb").read()
    count, directory = struct.unpack_from("<ii", data, 4)
    for i in range(count):
        at, size, name = struct.unpack_from("<ii8s", data, directory + 16 * i)
        lumps.append((name, data[at:at + size]))
body = b"".join(data for _, data in lumps)
entries, at = b"", 12
for name, data in lumps:
    entries += struct.pack("<ii8s", at, len(data), name)
    at += len(data)
open(sys.argv[3], "wb").write(b"PWAD" + struct.pack("<ii", len(lumps), 12 + len(body)) + body + entries)
EOF
printf 'notes\r\n' >"$maps/notes.txt"
hall_counts=" Sectors: 3  Linedefs: 17  Vertices: 16  Things: 4"
message() { probe text Keldra 65535; }

start_with
expect_title "Keldra - [untitled.kdm - MAP01]" "a start for the drops"
view_origin

# A file of another kind is refused, named in the warning.
drop_files "$maps/notes.txt"
box Keldra >/dev/null || fail "no warning for the dropped notes.txt"
refused="$winmaps\\notes.txt は開けません"
wait_until 'message | grep -qF "$refused"' 5 || fail "the warning for notes.txt says '$(message)'"
# A map dropped beside the open box (the frame is disabled under it) is let
# go: one box stays, and the map is not opened under it.
python3 "$root/tests/windows/xdnd_drop.py" "$main" $((left + 20)) $((top + 20)) "$maps/hall.kdm" ||
    fail "the drop beside the open box did not reach the frame"
no_box_but_one() { [ "$(xdotool search --onlyvisible --name '^Keldra$' 2>/dev/null | wc -l)" -le 1 ]; }
sleep 1
no_box_but_one || fail "a map dropped while a box was open brought another box"
[ "$(title)" = "Keldra - [untitled.kdm - MAP01]" ] || fail "the map dropped beside the open box was opened under it: $(title)"
answer_warning dropped-text.png
expect_title "Keldra - [untitled.kdm - MAP01]" "the refused text file, and the map dropped beside its box"

# A map opens as File > Open opens it (from a folder whose name is not ASCII
# and has a space: the drag gives it percent-encoded). Of several files
# dropped together only the first opens, as one map is edited at a time.
drop_files "$maps/hall.kdm" "$maps/notes.txt"
expect_title "Keldra - [hall.kdm - MAP03]" "the dropped map"
expect_status 3 "$hall_counts" "the dropped map"
no_box Keldra || fail "the second file dropped was opened too: '$(message)'"
draw_sector -440 -100 -440 0 -340 0 -340 -100
expect_title "Keldra - [hall.kdm * - MAP03]" "a room drawn in the dropped map"
changed_counts=" Sectors: 4  Linedefs: 21  Vertices: 20  Things: 4"
expect_status 3 "$changed_counts" "a room drawn in the dropped map"

# On unsaved changes the question comes first: Cancel keeps the map as it
# is, No opens the dropped one.
drop_files "$maps/two_rooms.kdm"
box Keldra >/dev/null || fail "no question before the dropped map replaced a changed one"
wait_until '[ "$(message)" = "マップに保存していない変更があります。保存しますか？" ]' 5 ||
    fail "the dropped map on unsaved changes asked '$(message)'"
import -window root "$artifacts/dropped-on-changes.png"
answer Keldra Escape "Cancel to the question about the dropped map"
expect_title "Keldra - [hall.kdm * - MAP03]" "the dropped map cancelled"
expect_status 3 "$changed_counts" "the dropped map cancelled"
drop_files "$maps/two_rooms.kdm"
answer Keldra n "No to the question about the dropped map"
expect_title "Keldra - [two_rooms.kdm - MAP01]" "the dropped map after No"
expect_status 3 " Sectors: 4  Linedefs: 17  Vertices: 16  Things: 2" "the dropped map after No"

# A WAD offers its levels; the second one (hall's MAP03) is chosen.
drop_files "$maps/both levels.wad"
box "WADからマップを読み込む" >/dev/null || fail "no list of the levels of the dropped WAD"
keyboard_in "WADからマップを読み込む" || fail "the list of the dropped WAD's levels did not take the keyboard"
import -window root "$artifacts/dropped-wad.png"
xdotool key Down
send_key "WADからマップを読み込む" Return || fail "the list of the dropped WAD's levels stayed open"
expect_title "Keldra - [untitled.kdm * - MAP03]" "the second level of the dropped WAD"
# The level as keldra-cli import reads it from the same WAD (with the
# vertices the node builder added).
"$cli" import "$maps/both levels.wad" MAP03 -o "$work/imported.kdm" >/dev/null
imported_counts=$("$cli" info "$work/imported.kdm" | sed -n '1s/^.*: MAP03, \([0-9]*\) vertices, \([0-9]*\) linedefs, \([0-9]*\) sectors, \([0-9]*\) things$/ Sectors: \3  Linedefs: \2  Vertices: \1  Things: \4/p')
[ -n "$imported_counts" ] || fail "keldra-cli info of the imported MAP03: $("$cli" info "$work/imported.kdm")"
expect_status 3 "$imported_counts" "the second level of the dropped WAD"
import -window root "$artifacts/dropped-wad-level.png"
focus_frame
xdotool key alt+F4
answer "Keldra" n "exit after the dropped WAD's level"
expect_exit "the fourth run"

echo "Conventions under Wine: ok in $(($(date +%s) - began)) s (screenshots in $artifacts)"
