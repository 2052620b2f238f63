#!/bin/sh
# End-to-end check of the edges where work could be lost, under Wine: a map
# saved as doom2.kdm beside the game's doom2.wad is not built over the IWAD
# (the refusal's box is owned by the frame); a read-only map file is not
# saved over, and the map stays modified; closing the window during the
# PVS pass asks whether to stop the build and exit, Yes ends the editor with
# the earlier PWAD kept and No lets the build finish; a second editor in the
# same folder takes number 2 (its own lock, note and backups), and each
# editor's lock goes with it. Screenshots go to ARTIFACT_DIR/losses/.
#
#   tests/windows/losses_test.sh BUILD_DIR ARTIFACT_DIR KELDRA_CLI
. "$(dirname "$0")/harness.sh"

# A copy, so that a build written over it would show.
rm "$run/doom2.wad"
cp "$iwad" "$run/doom2.wad"
winrun=$(winepath -w "$run" 2>/dev/null | tr -d '\r')
# The largest level, so that the PVS pass is still running when the window closes.
"$cli" import "$iwad" MAP12 -o "$run/level.kdm" >/dev/null 2>&1
"$cli" build "$run/level.kdm" >/dev/null # an earlier PWAD, without the PVS
# The PVS changes no byte of the PWAD: its time says whether it was written.
touch -d '1 hour ago' "$run/level.wad"
touch "$work/before-builds"
printf 'buildoption1\t\t1\r\n' >"$run/keldra.cfg"

# --- a map named like the game's IWAD -----------------------------------------

start_editor "$run"
[ -f "$run/keldra.lock" ] || fail "the first editor holds no keldra.lock"
draw_sector 0 0 0 128 128 128 128 0
menu f 4
file_dialog "Save As" "$winrun\\doom2.kdm"
expect_title "Keldra - [doom2.kdm - MAP01]" "saved as doom2.kdm"
menu b 1
build_despite_errors
refusal=$(box "Keldra" 30) || fail "no refusal to build over doom2.wad"
import -window root "$artifacts/iwad-refused.png"
# The box is the frame's: Wine marks it transient for the frame's window.
owner=$(xprop -id "$refusal" WM_TRANSIENT_FOR 2>/dev/null | sed -n 's/.*# \(0x[0-9a-f]*\).*/\1/p')
[ -n "$owner" ] && [ "$((owner))" = "$((main))" ] ||
    fail "the refusal's box is not owned by the frame ($(xprop -id "$refusal" WM_TRANSIENT_FOR 2>&1))"
answer "Keldra" Return "the refusal"
cmp -s "$run/doom2.wad" "$iwad" || fail "the build wrote over the IWAD"
expect_status 0 " 保存しました" "saved, not built"

# --- saving over a read-only map file -----------------------------------------

cp "$run/doom2.kdm" "$work/doom2.kdm.saved"
chmod a-w "$run/doom2.kdm"
draw_sector 200 0 200 128 328 128 328 0
menu f 5
box "Keldra" >/dev/null || fail "saving over a read-only file said nothing"
import -window root "$artifacts/read-only.png"
answer "Keldra" Return "the read-only map file"
cmp -s "$run/doom2.kdm" "$work/doom2.kdm.saved" || fail "the save replaced the read-only doom2.kdm"
expect_title "Keldra - [doom2.kdm * - MAP01]" "still modified after the refused save"
chmod u+w "$run/doom2.kdm"

# --- closing the window during the PVS pass -----------------------------------

menu f 2
answer "Keldra" n "the unsaved room before opening"
file_dialog "Open" "$winrun\\level.kdm"
expect_title "Keldra - [level.kdm - MAP12]" "the large map"
button 4001
wait_until 'status 0 | grep -q "^ PVS [0-9]*%"' 60 || fail "no PVS progress in the status bar: '$(status 0)'"
focus_main
xdotool key alt+F4
question=$(box "Keldra") || fail "closing during the build asked nothing"
import -window root "$artifacts/close-question.png"
keyboard_in Keldra || fail "the question did not take the keyboard"
xdotool key y
# The stopped build's message comes next, named alike; then the editor ends.
wait_until '! xdotool search --onlyvisible --name "^Keldra\$" 2>/dev/null | grep -qx "$question"' 10 ||
    fail "the question stayed open"
answer "Keldra" Return "the stopped build's message"
expect_exit "Yes to stopping the build"
[ ! "$run/level.wad" -nt "$work/before-builds" ] || fail "the stopped build replaced level.wad"
[ ! -e "$run/keldra.lock" ] || fail "keldra.lock stayed after the editor ended"

start_editor "$run"
menu f 2
file_dialog "Open" "$winrun\\level.kdm"
expect_title "Keldra - [level.kdm - MAP12]" "the large map again"
button 4001
wait_until 'status 0 | grep -q "^ PVS [0-9]*%"' 60 || fail "no PVS progress in the status bar: '$(status 0)'"
focus_main
xdotool key alt+F4
answer "Keldra" n "keep building"
wait_until '[ "$(status 0)" = " ビルドしました" ]' 180 || fail "the build did not go on to its end: '$(status 0)'"
kill -0 "$editor" || fail "the editor ended although No kept it"
[ "$run/level.wad" -nt "$work/before-builds" ] || fail "the finished build wrote no new level.wad"

# --- a second editor in the same folder ----------------------------------------

first=$editor
cd "$run"
wine keldra.exe >editor2.log 2>&1 &
second=$!
wait_until '[ -f "$run/keldra-2.lock" ]' 60 || fail "the second editor took no number of its own"
wait_until '[ "$(xdotool search --name "^Keldra - \[" 2>/dev/null | wc -l)" -ge 2 ]' 60 || fail "no second window"
kill -0 "$second" || fail "the second editor ended"
# The second, on top, ends cleanly; the first's lock stays while it runs.
focus_main
xdotool key alt+F4
wait_until '! kill -0 $second 2>/dev/null' 20 || fail "the second editor did not end"
[ ! -e "$run/keldra-2.lock" ] || fail "keldra-2.lock stayed after the second editor ended"
[ -f "$run/keldra.lock" ] || fail "the first editor's lock went with the second"
kill -0 "$first" || fail "the first editor ended with the second"
focus_main
xdotool key alt+F4
expect_exit "the first editor"
[ ! -e "$run/keldra.lock" ] || fail "keldra.lock stayed after the first editor ended"
echo "Builds over an IWAD, a read-only map file, closing during a build and two editors under Wine: ok in $(($(date +%s) - began)) s (screenshots in $artifacts)"
