#!/bin/sh
# End-to-end check of the Windows build under Wine on a virtual display:
# the command-line tool keeps a map byte for byte through Windows file calls,
# and the editor loads doom2.wad (Freedoom's), opens its titled main window,
# drops an old debug.txt, keeps known settings and rewrites keldra.cfg in
# code page 932 with CRLF at exit; without doom2.wad it shows the fatal box.
#
#   tests/windows/main_window_test.sh BUILD_DIR ARTIFACT_DIR [NATIVE_KELDRA_CLI]
#
# With the native command-line tool, the Windows build must also build a
# Freedoom level into the same bytes as the native one.
. "$(dirname "$0")/harness.sh"
native=$cli
cd "$work"

# keldra-cli.exe: a Japanese file name, through the wide file calls.
cp "$root/samples/two_rooms.kdm" "$work/見本.kdm"
wine "$build/keldra-cli.exe" info 見本.kdm >cli.txt 2>&1 || fail "keldra-cli info: $(cat cli.txt)"
grep -q "MAP01, 8 vertices, 9 linedefs, 2 sectors, 2 things" cli.txt || fail "keldra-cli info printed: $(cat cli.txt)"
wine "$build/keldra-cli.exe" resave 見本.kdm 写し.kdm >cli.txt 2>&1 || fail "keldra-cli resave: $(cat cli.txt)"
cmp -s 見本.kdm 写し.kdm || fail "the resaved map differs"
if [ -n "$native" ]; then
    "$native" import "$iwad" MAP01 -o level.kdm 2>/dev/null
    "$native" build level.kdm -o native.wad >/dev/null
    wine "$build/keldra-cli.exe" build level.kdm -o windows.wad >cli.txt 2>&1 || fail "keldra-cli.exe build: $(cat cli.txt)"
    cmp -s native.wad windows.wad || fail "the Windows build of MAP01 differs from the native one"
fi

# The editor, with Freedoom's IWAD as doom2.wad.
printf 'gamefile\t\tC:\\\203Q\201[\203\200\\doom2.exe\r\nplayoption1\t\t1\r\nunknown\t\tdropped\r\n' >"$run/keldra.cfg"
echo "left from an earlier run" >"$run/debug.txt"
start_editor "$run"
[ "$(title)" = "Keldra - [untitled.kdm - MAP01]" ] || fail "title is '$(title)'"
[ ! -e debug.txt ] || fail "debug.txt was not removed at start-up"
import -window root "$artifacts/main-window.png"

# Close it from its menu: File, then the last entry (exit).
xdotool key --window "$main" alt+f 2>/dev/null
wait_until menu_open || fail "alt+f opened no menu"
xdotool key --window "$main" Up Return 2>/dev/null || true
wait_until '! xdotool search --name "^Keldra - \\[" >/dev/null 2>&1' 10 ||
    fail "the editor did not close from its menu (see failure.png)"
wineserver -w

expected=$(printf 'gamefile\t\tC:\\\203Q\201[\203\200\\doom2.exe\r\nplayoption1\t\t1\r\nplayoption2\t\t0\r\nplayoption3\t\tundesignated\r\nplayoption4\t\tundesignated\r\nplayskill\t\t3\r\nbuildoption1\t\t0\r\nbuildoption2\t\t0\r\nbackupminutes\t\t3.000000\r\n' | od -An -tx1)
# The recent files and the window's placement follow these lines.
actual=$(head -n 9 keldra.cfg | od -An -tx1)
[ "$expected" = "$actual" ] || fail "keldra.cfg written at exit: $(cat -A keldra.cfg)"
# Without doom2.wad the editor says so in a box, shows no main window, ends
# with status 0 and leaves keldra.cfg alone.
mkdir "$work/no-iwad"
cp "$build/keldra.exe" "$work/no-iwad/"
printf 'playoption1\t\t1\n' >"$work/no-iwad/keldra.cfg"
(cd "$work/no-iwad" && wine keldra.exe >editor.log 2>&1; echo $? >status) &
box Keldra 60 >/dev/null || fail "no message box without doom2.wad"
wait_until 'probe text Keldra 65535 | grep -q "doom2.wad"' 5 || fail "the box says '$(probe text Keldra 65535)'"
import -window root "$artifacts/no-iwad.png"
xdotool search --name '^Keldra - \[' >/dev/null 2>&1 && fail "a main window was shown without doom2.wad"
answer Keldra Return "the fatal box"
wait_until '[ -f "$work/no-iwad/status" ]' 10 || fail "the editor did not end after the fatal box"
[ "$(cat "$work/no-iwad/status" 2>/dev/null)" = 0 ] || fail "exit status without doom2.wad: $(cat "$work/no-iwad/status" 2>/dev/null)"
[ "$(cat "$work/no-iwad/keldra.cfg")" = "$(printf 'playoption1\t\t1')" ] || fail "keldra.cfg was rewritten after the fatal error"

echo "Windows build under Wine: ok (screenshots in $artifacts)"
