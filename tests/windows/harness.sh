# Sourced as the first line of every end-to-end check under Wine
# (tests/windows/*_test.sh): the arguments, a fresh run folder, the virtual
# display and the Wine prefix, and every helper the checks drive the editor
# with. It waits on what a person would wait for (a window, a title, a
# status bar text, a file, a colour on the screen), never for a fixed time,
# and takes the view's pixels from the screen, as a person sees them.
#
#   tests/windows/NAME_test.sh BUILD_DIR ARTIFACT_DIR [NATIVE_KELDRA_CLI]
#
# Sets root (the source tree), build (the Windows build folder), artifacts
# (ARTIFACT_DIR/NAME, emptied: the screenshots), cli (the native keldra-cli,
# or empty), iwad (Freedoom's IWAD; the check is skipped without it), work (a
# temporary folder removed at exit) and run ($work/editor: keldra.exe and
# keldra.chm beside the IWAD as doom2.wad). The display and the Wine prefix
# ($KELDRA_WINE_DIR, or one in $work) are started and stopped at exit; with
# KELDRA_COMPOSITOR set, a compositing manager (xcompmgr) runs on the
# display too, as on many desktops.
#
# The helpers are in frame_session.sh (waiting, the frame, boxes, dialogs,
# saving and dumps) and map_view_session.sh (the view on the screen), which
# it sources; fail() is here:
#   fail MESSAGE            screenshot failure.png, the windows listed, exit 1

set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
check=$(basename "$0" _test.sh)
[ $# -ge 2 ] || { echo "usage: $0 BUILD_DIR ARTIFACT_DIR [NATIVE_KELDRA_CLI]" >&2; exit 2; }
build=$(cd "$1" && pwd)
mkdir -p "$2/$check"
artifacts=$(cd "$2/$check" && pwd)
rm -f "$artifacts"/*.png
cli=""
[ -n "${3:-}" ] && cli="$(cd "$(dirname "$3")" && pwd)/$(basename "$3")"
iwad=/usr/share/games/doom/freedoom2.wad
[ -f "$iwad" ] || { echo "skipped: no freedoom2.wad"; exit 0; }
work=$(mktemp -d)
. "$root/scripts/wine-env.sh"
compositor=""
trap '[ -z "$compositor" ] || kill "$compositor" 2>/dev/null; wine_stop; rm -rf "$work"' EXIT
began=$(date +%s)

run="$work/editor"
mkdir -p "$run"
cp "$build/keldra.exe" "$run/"
[ ! -f "$build/keldra.chm" ] || cp "$build/keldra.chm" "$run/"
ln -s "$iwad" "$run/doom2.wad"

fail() {
    import -window root "$artifacts/failure.png" 2>/dev/null || true
    echo "FAIL ($check): $*" >&2
    for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
        echo "  window $w '$(xdotool getwindowname "$w" 2>/dev/null)'" >&2
    done
    exit 1
}

wine_start "${KELDRA_WINE_DIR:-$work/wine}"
if [ -n "${KELDRA_COMPOSITOR:-}" ]; then
    xcompmgr >"$work/xcompmgr.log" 2>&1 &
    compositor=$!
fi
. "$root/tests/windows/frame_session.sh"
. "$root/tests/windows/map_view_session.sh"
