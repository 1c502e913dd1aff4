#!/usr/bin/env bash
# help_on_screen.sh — help asked for on a desktop where no browser can be opened, on an X server:
# the program, the tutorial tool, the plug-ins, the help page and the sample site copied into a
# temporary installation folder, the tutorial project made there, the program started on it with
# the SDL2 back end and a browser ($BROWSER) that gives up at once, saying so on the terminal only,
# as xdg-open does when it finds no program for a page. With xdotool's keys, "?" > "Hilfe" is
# chosen from the menu bar: the browser must have been asked for the help page, and a message box
# must come up, which is photographed and confirmed with Return. The program is closed as a window
# manager closes it and must end with exit code 0.
#
#   help_on_screen.sh BIN WINDOW_TOOL PICTURE
#
# BIN is the build's installation folder, WINDOW_TOOL the vexa_x11_window helper, PICTURE where the
# picture of the message box goes. Without a display, and under CTest, it starts an X server of its own.
set -euo pipefail

bin=$1
tool=$2
picture=$3
name=help_on_screen
# shellcheck source-path=SCRIPTDIR source=screen_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/screen_common.sh"

install_program "$bin"
make_tutorial
# The browser: it notes what it was asked to show, and fails.
mkdir -p "$work/browser"
cat >"$work/browser/browser" <<EOF
#!/bin/sh
printf '%s\n' "\$1" >>'$work/browser/asked'
echo "browser: no method available for opening '\$1'" >&2
exit 3
EOF
chmod +x "$work/browser/browser"
export BROWSER=$work/browser/browser

start_program
# The menu bar with the keys: Alt highlights "Datei", Left goes round to "?", Down opens it on
# its first item, a second Down goes to "Hilfe", Return chooses it.
keys alt
keys Left Down Down Return
box=
deadline=$((SECONDS + 120))
while [ $SECONDS -lt $deadline ] && [ -z "$box" ]; do
  box=$(xdotool search --onlyvisible --name '^Vexa - Meldung' 2>/dev/null | head -n 1 || true)
  [ -n "$box" ] || sleep 0.25
done
[ -n "$box" ] || fail "no message box came after \"Hilfe\""
[ "$(cat "$work/browser/asked" 2>/dev/null || true)" = "file://$install/help/de/index.htm" ] ||
  fail "the browser was asked for \"$(cat "$work/browser/asked" 2>/dev/null || true)\", not the help page"
# The box painted and holding still.
deadline=$((SECONDS + 60))
rm -f "$work/box-last.png"
while [ $SECONDS -lt $deadline ]; do
  "$tool" shot "$box" "$work/box.png" || fail "no picture of the message box"
  if [ -f "$work/box-last.png" ] && cmp -s "$work/box-last.png" "$work/box.png"; then break; fi
  cp "$work/box.png" "$work/box-last.png"
  sleep 0.5
done
cp "$work/box.png" "$picture"
xdotool windowfocus --sync "$box"
xdotool key --clearmodifiers Return
deadline=$((SECONDS + 60))
while [ $SECONDS -lt $deadline ] && xdotool search --onlyvisible --name '^Vexa - Meldung' >/dev/null 2>&1; do
  sleep 0.25
done
xdotool search --onlyvisible --name '^Vexa - Meldung' >/dev/null 2>&1 && fail "the message box stayed after Return"
settle "" 120 || fail "the main window did not come to rest after the message box"

close_program
echo "help_on_screen: the message box is in $picture"
