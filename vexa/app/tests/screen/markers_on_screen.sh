#!/usr/bin/env bash
# markers_on_screen.sh — the editor's markers in parts with two links side by side, edited the way a
# translator edits them, on an X server: the program, the tutorial tool, the plug-ins, the help page
# and the sample site copied into a temporary installation folder, the tutorial project made there
# and made ready by the helper (the destination language "Englisch", the output folder of page
# "Schreiben"), the program started on it with the SDL2 back end, twice:
# - on index.html's "Impressum · Mobile Seite", page "Texteingabe": a click with xdotool's mouse on
#   the first letter of "Mobile Seite" as the translation editor draws it and a "q" typed there, then
#   two steps to the left (over the "q" and over the link's opening marker) and a "p" typed;
# - on anfahrt.html's "Zum Kontaktformular · Zur Startseite": a click below the text, End and
#   Backspace.
# Each part is photographed as edited, stored by leaving the page, and the site is written on page
# "Schreiben" in the new language: the "q" must stand inside the second link and the "p" in front
# of it, Backspace must have taken the last letter of "Zur Startseite" and left its link around
# what is left, the first link of each line as it was. The program is closed each time as a window
# manager closes it (without saving the project).
#
#   markers_on_screen.sh BIN WINDOW_TOOL HELPER LINKS_PICTURE BACKSPACE_PICTURE
#
# BIN is the build's installation folder, WINDOW_TOOL the vexa_x11_window helper, HELPER the
# vexa_markers_screen helper (it makes the project ready, keeps the part page "Texteingabe" shows,
# and works out, on the headless window system, where the page puts the letters the test clicks),
# LINKS_PICTURE and BACKSPACE_PICTURE where the pictures of the main window go. Without a
# display, and under CTest, it starts an X server of its own.
set -euo pipefail

bin=$1
tool=$2
helper=$3
picture=$4
backspace_picture=$5
name=markers_on_screen
# shellcheck source-path=SCRIPTDIR source=screen_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/screen_common.sh"

install_program "$bin" "$helper"
output=$work/out
make_tutorial
run_helper prepare "$project" "$output" || fail "the project could not be made ready"

# The program started on the part of page $1 that links the text $2 on page "Texteingabe", and
# where it puts what the test clicks: link_x link_y (the link's first letter), below_x below_y (the
# translation editor below its text), start_x start_y (the start button of page "Schreiben").
open_part() {
  local places
  run_helper part "$project" "$1" "$2" || fail "the part of $1 that links \"$2\" could not be kept"
  # A protocol of this run alone.
  rm -f "$install/vexa-protocol.txt"
  start_program
  window_size
  places=$(run_helper places "$project" "$WIDTH" "$HEIGHT" "$2") || fail "no places of page \"Texteingabe\" on $1"
  read -r _ link_x link_y <<<"$(grep '^link ' <<<"$places")"
  read -r _ below_x below_y <<<"$(grep '^below ' <<<"$places")"
  read -r _ start_x start_y <<<"$(grep '^start ' <<<"$places")"
  if [ -z "${link_y:-}" ] || [ -z "${below_y:-}" ] || [ -z "${start_y:-}" ]; then
    fail "the helper named no letter, no editor or no start button"
  fi
  # A project opened on the command line is shown on page "Texteingabe", at the part kept.
  shot "$work/part.png"
}

# The part as edited photographed into $1; page "Schreiben" shown, which stores the part (the
# protocol says so); the site written, the program closed, and the written folder moved to $work/$2.
write_part() {
  settle "$work/part.png" 120 || fail "page \"Texteingabe\" shows nothing edited"
  cp "$work/now.png" "$1"
  to_page 3
  await_protocol "EditText: Part " 1 || fail "the edited part was not stored"
  start_job "$start_x" "$start_y" "$2"
  [ -d "$output" ] || fail "$2: nothing was written into $output"
  mv "$output" "$work/$2"
  # Closed as a window manager closes it; the question whether to save the project (whose page
  # settings changed) is answered "Nein". The box may go between xdotool's search for it and its
  # focus on it, and xdotool then fails; close_program checks the program's end itself, so such a
  # failure must not end the script (errexit does not hold in a command tested with ||).
  close_program n || fail "the program could not be closed"
}

# Checks that the page $1 of the write $2 holds a line with the link $3, then text without markup,
# then $4 (the text between the links is written as the writer writes it), and nowhere the link $5
# as the sample site has it.
written_links() {
  local page=$work/$2/$1
  [ -f "$page" ] || fail "$2: $1 was not written"
  awk -v first="$3" -v second="$4" '
    { at = index($0, first) }
    at > 0 {
      rest = substr($0, at + length(first))
      to = index(rest, second)
      if (to > 0 && index(substr(rest, 1, to - 1), "<") == 0) found = 1
    }
    END { exit found ? 0 : 1 }' "$page" || {
    grep -F -- "${3%%</a>}" "$page" >&2 || true
    fail "$2: the written $1 lacks a line with $3 followed by $4"
  }
  grep -F -q -- "$5" "$page" && fail "$2: the written $1 still holds $5"
  return 0
}

# index.html: the letter clicked on is the one drawn there, behind the second link's opening
# marker; Left steps over the marker as over one letter.
open_part index.html "Mobile Seite"
click "$link_x" "$link_y"
keys q Left Left p
write_part "$picture" links
written_links index.html links '<a href="impressum.html">Impressum</a>' 'p<a href="mobil.wml">qMobile Seite</a>' \
  '<a href="mobil.wml">Mobile Seite</a>'

# anfahrt.html: Backspace at the end of the second link takes its last letter.
open_part anfahrt.html "Zur Startseite"
click "$below_x" "$below_y"
keys End BackSpace
write_part "$backspace_picture" backspace
written_links anfahrt.html backspace '<a href="kontakt.html">Zum Kontaktformular</a>' \
  '<a href="index.html">Zur Startseit</a>' '<a href="index.html">Zur Startseite</a>'

echo "markers_on_screen: the written links are where the keys put them; the parts are in $picture and $backspace_picture"
