#!/usr/bin/env bash
# find_letter_on_screen.sh — a Polish letter that Windows-1252 lacks ("ł"), typed on the X server's
# keyboard into the find requester, found in the translation: the program, the tutorial tool, the
# plug-ins, the help page and the sample site copied into a temporary installation folder, the
# tutorial project made there and made ready by the helper (the destination language "Englisch",
# the output folder of page "Schreiben", anfahrt.html's "Zum Kontaktformular · Zur Startseite" as
# the part page "Texteingabe" shows), the program started on it with the SDL2 back end. With
# xdotool's keys and clicks: a click below the text of the translation editor, End, " Białe źródło
# w Łodzi" typed, Home, Ctrl+F, "ł" typed into the requester's search field, Return. The main
# window is photographed with the match selected; an "l" typed then takes the match's place. The
# part is stored by leaving the page and the site is written on page "Schreiben": the written page
# must hold " Biale źr&oacute;dło w Łodzi" (the writer writes "ó" as its reference), the first "ł"
# alone replaced. The program is closed as a window
# manager closes it (without saving the project).
#
#   find_letter_on_screen.sh BIN WINDOW_TOOL HELPER KEYS_TOOL PICTURE
#
# BIN is the build's installation folder, WINDOW_TOOL the vexa_x11_window helper, HELPER the
# vexa_markers_screen helper (it makes the project ready, keeps the part page "Texteingabe" shows,
# and works out where the page puts the editor and the start button), KEYS_TOOL the vexa_x11_keys
# helper (it gives the letters to type keys of their own), PICTURE where the picture of the main
# window with the match selected goes. Without a display, and under CTest, it starts an X server of
# its own.
set -euo pipefail

bin=$1
tool=$2
helper=$3
keys_tool=$4
picture=$5
name=find_letter_on_screen
# shellcheck source-path=SCRIPTDIR source=screen_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/screen_common.sh"

install_program "$bin" "$helper"
output=$work/out
make_tutorial
run_helper prepare "$project" "$output" || fail "the project could not be made ready"
run_helper part "$project" anfahrt.html "Zur Startseite" || fail "the part of anfahrt.html could not be kept"

start_program
# The letters to type on keys of their own (ł with Ł on its Shift level, ź, ó). While the program
# is connected: an X server that loses its last client starts afresh, with its own keyboard map.
"$keys_tool" 0x01b3 0x01bc 0x00f3 || fail "no keys for the letters to type"
window_size
places=$(run_helper places "$project" "$WIDTH" "$HEIGHT" "Zur Startseite") ||
  fail "no places of page \"Texteingabe\" on anfahrt.html"
read -r _ below_x below_y <<<"$(grep '^below ' <<<"$places")"
read -r _ start_x start_y <<<"$(grep '^start ' <<<"$places")"
if [ -z "${below_y:-}" ] || [ -z "${start_y:-}" ]; then fail "the helper named no editor or no start button"; fi

# A project opened on the command line is shown on page "Texteingabe", at the part kept.
shot "$work/part.png"
click "$below_x" "$below_y"
keys End space B i a 0x01b3 e space 0x01bc r 0x00f3 d 0x01b3 o space w space shift+0x01b3 o d z i Home
settle "$work/part.png" 120 || fail "page \"Texteingabe\" shows nothing typed"
cp "$work/now.png" "$work/typed.png"

# The find requester: the view enables its command while an editor has the keyboard (its timer
# looks every 0.1 s; the main window held still for half a second above).
keys ctrl+f
requester=
deadline=$((SECONDS + 60))
while [ $SECONDS -lt $deadline ] && [ -z "$requester" ]; do
  requester=$(xdotool search --onlyvisible --name '^Nach Wort suchen' 2>/dev/null | head -n 1 || true)
  sleep 0.25
done
[ -n "$requester" ] || fail "Ctrl+F brought no find requester"
xdotool windowfocus --sync "$requester"
xdotool key --clearmodifiers --delay 30 0x01b3
sleep 0.5
xdotool key --clearmodifiers Return
deadline=$((SECONDS + 60))
while [ $SECONDS -lt $deadline ] && xdotool search --onlyvisible --name '^Nach Wort suchen' >/dev/null 2>&1; do
  sleep 0.25
done
xdotool search --onlyvisible --name '^Nach Wort suchen' >/dev/null 2>&1 && fail "the find requester stayed"
settle "$work/typed.png" 120 || fail "the find showed nothing"
cp "$work/now.png" "$picture"

# The match's place taken by a typed "l"; the part stored by leaving the page (the protocol says
# so), the site written.
keys l
settle "$picture" 120 || fail "the typed letter changed nothing"
to_page 3
await_protocol "EditText: Part " 1 || fail "the edited part was not stored"
start_job "$start_x" "$start_y" written
written=$output/anfahrt.html
[ -f "$written" ] || fail "anfahrt.html was not written into $output"
# Closed as a window manager closes it; the question whether to save the project is answered "Nein".
close_program n || fail "the program could not be closed"

grep -F -q -- " Biale źr&oacute;dło w Łodzi" "$written" || {
  grep -F -- "Startseite" "$written" >&2 || true
  fail "the written anfahrt.html lacks \" Biale źr&oacute;dło w Łodzi\""
}
grep -F -q -- "Biał" "$written" && fail "the written anfahrt.html still holds the \"ł\" that was found"

echo "find_letter_on_screen: the typed \"ł\" was found and replaced alone; the match is in $picture"
