#!/usr/bin/env bash
# field_keys_on_screen.sh — a folder name edited the way a desktop user edits text, on an X server:
# the program, the tutorial tool, the plug-ins, the help page and the sample site copied into a
# temporary installation folder, the tutorial project made there, the program started on it with
# the SDL2 back end. On page "Schreiben", with xdotool's mouse and keys in the output folder's
# field: a triple click selects the preset folder and a typed folder takes its place; Ctrl+A,
# Ctrl+C and Ctrl+X take it to the clipboard and out of the field, Ctrl+V twice brings it back
# twice, Ctrl+Z takes the second back; Ctrl+Left goes to the start of its last word, Ctrl+Delete
# deletes a letter there, Ctrl+Right goes to the end. The main window is photographed with the
# field as edited, and the site is written: into the folder the keys made of the typed one, and
# nowhere else. The program is closed as a window manager closes it (without saving the project).
#
#   field_keys_on_screen.sh BIN WINDOW_TOOL HELPER PICTURE
#
# BIN is the build's installation folder, WINDOW_TOOL the vexa_x11_window helper, HELPER the
# vexa_field_keys_screen helper (it works out, on the headless window system, where page
# "Schreiben" puts its output folder's field and its start button), PICTURE where the picture of
# the main window goes. Without a display, and under CTest, it starts an X server of its own.
set -euo pipefail

bin=$1
tool=$2
helper=$3
picture=$4
name=field_keys_on_screen
# shellcheck source-path=SCRIPTDIR source=screen_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/screen_common.sh"

install_program "$bin" "$helper"
make_tutorial
# The default output folder "c:\Temp\Vexa-Output" lies in the test's home folder.
preset=$HOME/Temp/Vexa-Output
# What the user types, in the form the program shows paths in, and the folder the keys make of it.
typed="${work//\//\\}\\out\\mein Xziel"
wanted=$work/out/mein\ neues-ziel2

start_program
window_size
places=$(run_helper places "$project" "$WIDTH" "$HEIGHT") || fail "no places of page \"Schreiben\""
read -r _ field_x field_y <<<"$(grep '^field ' <<<"$places")"
read -r _ start_x start_y <<<"$(grep '^start ' <<<"$places")"
if [ -z "${field_y:-}" ] || [ -z "${start_y:-}" ]; then fail "the helper named no field or no start button"; fi

# Text typed into the window with the keyboard focus. The program takes the keys and clicks in the
# order they come, however slow it is.
type_text() {
  xdotool windowfocus --sync "$window"
  xdotool type --delay 40 "$1"
}

# Page "Schreiben" (3): the output folder's field selected with a triple click and typed over.
to_page 3
cp "$work/now.png" "$work/page.png"
xdotool windowfocus --sync "$window"
xdotool mousemove --window "$window" "$field_x" "$field_y"
sleep 0.2
xdotool click --repeat 3 --delay 120 1
type_text "$typed"
# Cut to the clipboard, pasted twice, the second paste undone.
keys ctrl+a ctrl+c ctrl+x ctrl+v ctrl+v ctrl+z
# A word left, a letter deleted there, the rest typed at the end.
keys ctrl+Left ctrl+Delete
type_text "neues-"
keys ctrl+Right
type_text "2"
settle "$work/page.png" 120 || fail "the field shows nothing typed"
cp "$work/now.png" "$picture"

start_job "$start_x" "$start_y" write
[ -f "$wanted/index.html" ] || {
  find "$work" -name index.html -not -path "$install/*" >&2 || true
  fail "the site was not written into the folder the keys made: $wanted"
}
[ -e "$preset" ] && fail "the site went into the preset folder $preset as well"
[ "$(find "$work/out" -mindepth 1 -maxdepth 1 | wc -l)" -eq 1 ] || fail "more than the one folder was written into $work/out"

# Closed as a window manager closes it; the question whether to save the project (whose page
# settings changed) is answered "Nein".
close_program n
echo "field_keys_on_screen: the site went into \"$wanted\"; the main window is in $picture"
