#!/bin/sh
# Takes chocolate-doom's own screenshot of the full-screen view of map
# MAP_NUMBER of a PWAD (320x200 PCX, palette indices) on the current DISPLAY:
# screenblocks 11, high detail, no messages, no mouse, and a DeHackEd patch
# that gives the pistol no raise frame, so that no weapon is drawn. The
# player stands still at the start: no input is sent but the screenshot key.
# The key is pressed until two screenshots in a row are the same picture (the
# first ones can catch the screen before or during the wipe); the last one is
# kept.
#
#   tests/engines/game_frame.sh IWAD PWAD MAP_NUMBER OUT.pcx
set -u
iwad=$(realpath "$1") pwad=$(realpath "$2") map=$3 out=$4
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# "Deselect frame" is DeHackEd's name for the raise state (chocolate-doom's
# deh_weapon.c); state 0 is S_NULL, which leaves the weapon sprite undrawn.
cat >"$work/noweapon.deh" <<'EOF'
Patch File for DeHackEd v3.0
Doom version = 19
Patch format = 6

Weapon 1
Deselect frame = 0
EOF
cat >"$work/default.cfg" <<'EOF'
screenblocks 11
detaillevel 0
show_messages 0
usegamma 0
use_mouse 0
use_joystick 0
snd_sfxdevice 0
snd_musicdevice 0
EOF
# key_menu_screenshot is a scan code: 88 is F12.
cat >"$work/chocolate-doom.cfg" <<'EOF'
fullscreen 0
window_width 640
window_height 480
graphical_startup 0
show_endoom 0
show_diskicon 0
png_screenshots 0
grabmouse 0
novert 1
key_menu_screenshot 88
EOF

capture_once() {
    rm -f "$work"/DOOM*.pcx
    # A display just started may not answer yet.
    for _ in $(seq 100); do
        xdpyinfo >/dev/null 2>&1 && break
        sleep 0.1
    done
    (cd "$work" && HOME=$work exec timeout -k 5 90 /usr/games/chocolate-doom -iwad "$iwad" -file "$pwad" \
        -deh "$work/noweapon.deh" -config "$work/default.cfg" -extraconfig "$work/chocolate-doom.cfg" \
        -warp "$map" -skill 3 -nomonsters -nosound -nomusic -nograbmouse >"$work/log" 2>&1) &
    pid=$!
    # (timeout stands between: the game's window is found by its class.)
    window=$(timeout 30 xdotool search --sync --onlyvisible --classname chocolate-doom 2>/dev/null | head -1)
    if [ -z "$window" ]; then
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        return 1
    fi
    shots=0 kept=""
    while [ $shots -lt 12 ]; do
        next=$(printf "%s/DOOM%02d.pcx" "$work" $shots)
        # Sent to the window itself: no window manager gives it the focus.
        xdotool key --window "$window" F12
        # Wait for the file, and for it to be whole: the palette's marker
        # comes last.
        for _ in $(seq 300); do
            [ -s "$next" ] && python3 - "$next" <<'EOF' && break
import sys
data = open(sys.argv[1], "rb").read()
sys.exit(0 if len(data) > 897 and data[-769] == 12 else 1)
EOF
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.05
        done
        [ -s "$next" ] || break
        shots=$((shots + 1))
        # Two pictures alike, and not the blank screen before the first frame.
        if [ -n "$kept" ] && cmp -s "$kept" "$next" && python3 "$here/render_frames.py" drawn "$next"; then
            cp "$next" "$out"
            kill "$pid" 2>/dev/null
            wait "$pid" 2>/dev/null
            return 0
        fi
        kept=$next
    done
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 1
}

capture_once || capture_once || {
    echo "game_frame.sh: no still screenshot of map $map: $(tail -3 "$work/log")" >&2
    exit 1
}
