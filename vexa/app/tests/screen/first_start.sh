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
# picture of the main window goes. Without a display, and under CTest, it starts an X server of its own.
set -euo pipefail

bin=$1
tool=$2
picture=$3
name=first_start
# shellcheck source-path=SCRIPTDIR source=screen_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/screen_common.sh"

install_program "$bin"
make_tutorial
start_program
title=$(xdotool getwindowname "$window")
case "$title" in
  "Vexa - tutorial\\Sitorama.prj"*) ;;
  *) fail "the main window is titled \"$title\"" ;;
esac
shot "$work/start.png"
# The fifth page is "Übersicht", the second "Texteingabe".
to_page 5
shot "$work/overview.png"
to_page 2
shot "$picture"
cmp -s "$work/start.png" "$work/overview.png" && fail "page \"Übersicht\" did not come"
cmp -s "$work/overview.png" "$picture" && fail "page \"Texteingabe\" did not come back"

close_program
[ -s vexa-env.dat ] || fail "no settings archive vexa-env.dat"
grep -q "Start application" vexa-protocol.txt || fail "no start line in the protocol"
grep -q -- "---------- exit ----------" vexa-protocol.txt || fail "no stop line in the protocol"
echo "first_start: the main window is in $picture"
