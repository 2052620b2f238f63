#!/bin/sh
# End-to-end check of the play test under Wine with the Linux engine a user
# has installed: the editor opens a level, an edit takes an imp away, and
# Play starts /usr/games/chocolate-doom on the built PWAD, with play options
# naming a demo that finishes the level and a -statdump file, all as Windows
# paths in folders of blanks and Japanese. The engine must get paths it can
# read: its statdump names the edited map's slot and the map's own totals.
# Then a Linux game, chosen in the game executable dialog, that fails at
# once: the warning gives its exit code and what it wrote; and a Windows game
# that fails likewise, which keeps getting Windows paths.
#
#   tests/windows/play_test.sh BUILD_DIR ARTIFACT_DIR NATIVE_KELDRA_CLI
. "$(dirname "$0")/harness.sh"
game=/usr/games/chocolate-doom
[ -x "$game" ] || fail "$game is not installed"

# --- the folders: the map, the demo and the engine's settings -----------------

maps="$work/マップ 置き場"
demos="$work/デモ フォルダ"
# A short folder for the rest: the play options hold 255 bytes.
plays="$work/p"
mkdir -p "$maps" "$demos" "$plays"
python3 "$root/tests/engines/exit_level.py" 5 "$work/source.wad" "$demos/exit.lmp"
"$cli" import "$work/source.wad" MAP05 -o "$maps/exit.kdm" >/dev/null
before=$("$cli" info "$maps/exit.kdm" | python3 "$root/tests/engines/level_totals.py" info)
# Without the ENDOOM screen the engine ends by itself when the demo does; its
# settings stay in that folder. It finds Freedoom's IWAD by itself.
printf 'show_endoom 0\n' >"$plays/q.cfg"
winpath() { winepath -w "$1" 2>/dev/null | tr -d '\r'; }
winplays=$(winpath "$plays")
gamefile=$(winpath "$game")
options="-playdemo \"$(winpath "$demos")\\exit.lmp\" -statdump $winplays\\stats.txt -extraconfig $winplays\\q.cfg -config $winplays\\d.cfg -nosound -nomusic -nograbmouse"
options=$(printf '%s' "$options" | iconv -f UTF-8 -t CP932)
[ "$(printf '%s' "$options" | wc -c)" -le 255 ] || fail "the play options are too long for keldra.cfg: $options"
printf 'gamefile\t\t%s\r\nplayoption4\t\t%s\r\n' "$gamefile" "$options" >"$run/keldra.cfg"

# --- the edited level is the one played ---------------------------------------

start_editor "$run"
menu f 2
file_dialog "Open" "$(winpath "$maps")\\exit.kdm"
expect_title "Keldra - [exit.kdm - MAP05]" "the level in a folder of blanks and Japanese"
expect_status 3 " Sectors: 2  Linedefs: 7  Vertices: 6  Things: 9" "the level opened"
# The imp at (32, 224), found from the view's centre and scale.
centre=$(status 1 | sed -n 's/^ Center: X \(-*[0-9.]*\) Y *\(-*[0-9.]*\)$/\1 \2/p')
scale=$(status 2 | sed -n 's/^ Scale: \([0-9.]*\)$/\1/p')
[ -n "$centre" ] && [ -n "$scale" ] || fail "no view centre or scale in the status bar: '$(status 1)' '$(status 2)'"
set -- $centre
imp_x=$(awk "BEGIN { printf \"%d\", (32 - $1) * $scale }")
imp_y=$(awk "BEGIN { printf \"%d\", (224 - $2) * $scale }")
click_map "$imp_x" "$imp_y"
wait_until 'status 0 | grep -q "Thing"' 10 || fail "the imp was not selected: '$(status 0)'"
xdotool key Delete
expect_status 3 " Sectors: 2  Linedefs: 7  Vertices: 6  Things: 8" "the imp deleted"

played_at=$(date +%s.%N)
button 4002
wait_until '[ -s "$plays/stats.txt" ]' 90 || fail "the engine wrote no statdump: the level was not finished"
# The engine ends by itself and the editor takes commands again, with
# nothing to say about a game that ran.
wait_until '! pgrep -f -- "-statdump $plays/stats.txt" >/dev/null' 30 || fail "chocolate-doom did not end by itself"
no_box "Keldra" || fail "a warning after a game that ran: $(wine "$build/probe.exe" text Keldra 65535 | tr -d '\r')"
echo "benchmark: play test from the play button to the engine's end: $(awk "BEGIN { printf \"%.1f\", $(date +%s.%N) - $played_at }") s"
expected=$("$cli" info "$maps/exit.kdm" | python3 "$root/tests/engines/level_totals.py" info)
played=$(python3 "$root/tests/engines/level_totals.py" statdump "$plays/stats.txt")
[ "$expected" != "$before" ] || fail "the edit changed no total ($before)"
[ "$played" = "$expected" ] || fail "the engine played '$played', the edited map holds '$expected': $(cat "$plays/stats.txt")"
[ -f "$maps/exit.wad" ] || fail "Play wrote no exit.wad beside exit.kdm"
echo "played: $played (before the edit: $before)"

# --- a Linux game that fails at once says why ---------------------------------

cat >"$work/broken game" <<'EOF'
#!/bin/sh
echo "Init: starting in $(pwd)"
echo "Error: cannot open $2" >&2
exit 3
EOF
chmod +x "$work/broken game"
# Chosen in the game executable dialog, as a user would.
game_dialog="ゲーム実行ファイルの指定"
menu s 4
box "$game_dialog" >/dev/null || fail "no game executable dialog"
keyboard_in "$game_dialog" || fail "the game executable dialog did not take the keyboard"
xdotool key space
file_dialog "ゲーム実行ファイルを指定" "$(winpath "$work")\\broken game"
[ "$(wine "$build/probe.exe" text "$game_dialog" 2002 | tr -d '\r')" = "$(winpath "$work")\\broken game" ] ||
    fail "the dialog shows '$(wine "$build/probe.exe" text "$game_dialog" 2002)'"
send_key "$game_dialog" Return || fail "the game executable dialog stayed open"
button 4002
box "Keldra" 60 >/dev/null || fail "no warning for a game that failed at once"
keyboard_in Keldra || fail "the failed game's warning did not take the keyboard"
import -window root "$artifacts/failed-game.png"
text=$(wine "$build/probe.exe" text Keldra 65535 | tr -d '\r')
# It ran in its own folder, given as the Unix path, with the PWAD's.
for want in "終了コード 3" "broken game" "Init: starting in $work" "Error: cannot open $maps/exit.wad"; do
    printf '%s' "$text" | grep -qF "$want" || fail "the warning lacks '$want': '$text'"
done
answer "Keldra" Return "the failed game's warning"

# --- a Windows game keeps its Windows paths; its error shows too --------------

games="$work/ゲーム"
mkdir -p "$games"
cp "$build/fake-game.exe" "$games/fake game.exe"
printf 'エラー: ゲームデータが壊れています\r\n' | iconv -f UTF-8 -t CP932 >"$games/fail.txt"
menu s 4
box "$game_dialog" >/dev/null || fail "no game executable dialog the second time"
keyboard_in "$game_dialog" || fail "the game executable dialog did not take the keyboard the second time"
xdotool key space
file_dialog "ゲーム実行ファイルを指定" "$(winpath "$games")\\fake game.exe"
send_key "$game_dialog" Return || fail "the game executable dialog stayed open"
button 4002
box "Keldra" 60 >/dev/null || fail "no warning for a Windows game that failed at once"
text=$(wine "$build/probe.exe" text Keldra 65535 | tr -d '\r')
for want in "終了コード 2" "fake game.exe" "エラー: ゲームデータが壊れています"; do
    printf '%s' "$text" | grep -qF "$want" || fail "the Windows game's warning lacks '$want': '$text'"
done
grep -qxF "arg $(winpath "$maps")\\exit.wad" "$games/launch.txt" ||
    fail "the Windows game was not given the PWAD's Windows path: $(cat "$games/launch.txt")"
answer "Keldra" Return "the Windows game's warning"
focus_main
xdotool key alt+F4
expect_exit "the last run"
grep -qF "$(printf 'gamefile\t\t%s' "$(winpath "$games")\\fake game.exe" | iconv -f UTF-8 -t CP932)" "$run/keldra.cfg" ||
    fail "keldra.cfg after exit: $(cat -A "$run/keldra.cfg")"

echo "Play test under Wine: ok in $(($(date +%s) - began)) s (screenshots in $artifacts)"
