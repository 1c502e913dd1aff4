#!/usr/bin/env bash
# first_start.sh — the first start a user makes, on an X server: the program and the tutorial tool
# copied with the plug-ins, the help page and the sample site into a temporary installation
# folder, the tutorial project made there, the program started on it with the SDL2 back end;
# then the main window is waited for, turned to page "Übersicht" and back with the keyboard,
# photographed, and closed as a window manager closes it. The program must end with exit code 0
# after writing its settings and its protocol.
#
#   first_start.sh BIN WINDOW_TOOL PICTURE
#
# BIN is the build's installation folder, WINDOW_TOOL the vexa_x11_window helper, PICTURE where the
# picture of the main window goes. Without a display the script runs itself under xvfb-run.
set -euo pipefail

bin=$1
tool=$2
picture=$3

if [ -z "${DISPLAY:-}" ]; then
  command -v xvfb-run >/dev/null || { echo "first_start: xvfb-run is missing (./test.sh installs xvfb)" >&2; exit 1; }
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
command -v xdotool >/dev/null || { echo "first_start: xdotool is missing (./test.sh installs it)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/vexa-first-start.XXXXXX")
pid=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
window=
fail() {
  echo "first_start: $*" >&2
  # What the screen showed, for the one who looks into it.
  if [ -n "$window" ]; then "$tool" shot "$window" "$picture" 2>/dev/null || true; fi
  if [ -f "$install/vexa-protocol.txt" ]; then
    echo "--- protocol ---" >&2
    tail -n 40 "$install/vexa-protocol.txt" >&2
  fi
  exit 1
}

install=$work/bin
mkdir -p "$install/tutorial/Sitorama" "$work/home"
cp "$bin/vexa" "$bin/vexa_tutorial" "$bin"/*.so "$install/"
cp -rp "$bin/help" "$install/"
cp -rp "$bin/tutorial/Sitorama/de" "$install/tutorial/Sitorama/"
# Nothing of the user's: the registry, and the folders "c:\..." of the defaults, lie in the test's folder.
export HOME=$work/home VEXA_REGISTRY_DIR=$work/registry

(cd "$install" && VEXA_DISPLAY=headless ./vexa_tutorial) || fail "the tutorial tool failed"
[ -f "$install/tutorial/Sitorama.prj" ] || fail "no tutorial project"

cd "$install"
VEXA_DISPLAY=sdl ./vexa tutorial/Sitorama.prj &
pid=$!

# The main window's title begins with "Vexa - " (the splash has another).
# A loaded machine (and a sanitizer build) may take long to configure and start.
deadline=$((SECONDS + 180))
while [ $SECONDS -lt $deadline ]; do
  window=$(xdotool search --onlyvisible --name '^Vexa - ' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || fail "the program ended before its main window came"
  sleep 0.25
done
[ -n "$window" ] || fail "no main window after 180 seconds"
title=$(xdotool getwindowname "$window")
case "$title" in
  "Vexa - tutorial\\Sitorama.prj"*) ;;
  *) fail "the main window is titled \"$title\"" ;;
esac
sleep 1
# Without a window manager nobody gives the focus back to the main window when a menu closes: the
# script does, before each key sequence.
keys() {
  xdotool windowfocus --sync "$window"
  xdotool key --clearmodifiers "$@"
}
shot() {
  "$tool" shot "$window" "$1" || fail "no picture of the main window"
}
shot "$work/start.png"
# "&Fenster" lists the pages; the fifth is "Übersicht", the second "Texteingabe".
keys alt+f
sleep 0.3
keys Down Down Down Down Return
sleep 1
shot "$work/overview.png"
keys alt+f
sleep 0.3
keys Down Return
sleep 1
shot "$picture"
cmp -s "$work/start.png" "$work/overview.png" && fail "page \"Übersicht\" did not come"
cmp -s "$work/overview.png" "$picture" && fail "page \"Texteingabe\" did not come back"

"$tool" close "$window" || fail "the close request was not sent"
status=
deadline=$((SECONDS + 90))
while [ $SECONDS -lt $deadline ]; do
  if ! kill -0 "$pid" 2>/dev/null; then
    set +e
    wait "$pid"
    status=$?
    set -e
    pid=
    break
  fi
  sleep 0.25
done
[ -n "$status" ] || fail "the program did not end after its window was closed"
[ "$status" -eq 0 ] || fail "the program ended with exit code $status"
[ -s vexa-env.dat ] || fail "no settings archive vexa-env.dat"
grep -q "Start application" vexa-protocol.txt || fail "no start line in the protocol"
grep -q -- "---------- exit ----------" vexa-protocol.txt || fail "no stop line in the protocol"
echo "first_start: the main window is in $picture"
