#!/usr/bin/env bash
# translate_on_screen.sh — a page translated the way a translator works, on an X server: the
# program, the tutorial tool, the plug-ins, the help page and the sample site copied into a
# temporary installation folder, the tutorial project made there, the program started on it with
# the SDL2 back end. On the screen, with xdotool's keys and clicks: the site written on page
# "Schreiben" in the original language; the destination language "Englisch" added on page
# "Sprachen"; on page "Texteingabe" every text part of the first page typed over in the translation
# editor (each run of text between markers selected with Shift and the arrow keys and typed over
# with its pseudo-translation, Ctrl+Right storing the part); the site written again in the new
# language. The main window is photographed on the page's last part, the program is closed as a
# window manager closes it (without saving the project), and the written page is read back: it
# must hold the tags of the untranslated page, every typed text and no text left untranslated.
#
#   translate_on_screen.sh BIN WINDOW_TOOL KEYS_TOOL TRANSLATOR CHECKER PICTURE
#
# BIN is the build's installation folder, WINDOW_TOOL the vexa_x11_window helper, KEYS_TOOL the
# vexa_x11_keys helper (it gives the characters to type keys of their own), TRANSLATOR the
# vexa_screen_translator helper (it works out, on the headless window system, where the pages put
# what the test clicks and which keys translate the page), CHECKER the vexa_written_page_check
# helper, PICTURE where the picture of the main window goes. Without a
# display, and under CTest, it starts an X server of its own.
set -euo pipefail

bin=$1
tool=$2
keys_tool=$3
translator=$4
checker=$5
picture=$6
name=translate_on_screen
# shellcheck source-path=SCRIPTDIR source=screen_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/screen_common.sh"

install_program "$bin" "$translator"
# The default output folder "c:\Temp\Vexa-Output" lies in the test's home folder.
output=$HOME/Temp/Vexa-Output
make_tutorial

# The keys that translate the first page, worked out before the program runs.
run_helper plan "$project" all >"$work/plan.txt" || fail "no plan of the keys"
page=$(sed -n 's/^file //p' "$work/plan.txt")
[ -n "$page" ] || fail "the plan names no page"
page=${page//\\//}
grep '^keys ' "$work/plan.txt" | sed 's/^keys //' >"$work/keys.txt"
grep '^text ' "$work/plan.txt" | sed 's/^text //' >"$work/typed.txt"
parts=$(wc -l <"$work/keys.txt")
[ "$parts" -gt 0 ] || fail "the plan holds no part"

start_program
# Every character to type on a key of its own. While the program is connected: an X server that
# loses its last client starts afresh, with its own keyboard map.
# shellcheck disable=SC2046
"$keys_tool" $(tr ' ' '\n' <"$work/keys.txt" | sort -u) || fail "no keys for the characters to type"
window_size

# Where the pages put what the test clicks, in a window of this size.
run_helper places "$project" "$WIDTH" "$HEIGHT" >"$work/places.txt" || fail "no places of the pages"
place() {
  local found
  found=$(sed -n "s/^$1 //p" "$work/places.txt")
  [ -n "$found" ] || fail "no place \"$1\""
  echo "$found"
}
read -r add_x add_y <<<"$(place add)"
read -r target_x target_y <<<"$(place target)"
read -r language_x language_y language_downs <<<"$(place language)"
read -r answer_x answer_y <<<"$(place answer)"

# Page "Schreiben": started, its result box confirmed; the folder it wrote into is moved to $work/$1.
write_site() {
  local what=$1
  start_job "$answer_x" "$answer_y" "$what"
  [ -d "$output" ] || fail "$what: nothing was written into $output"
  mv "$output" "$work/$what"
}

# Page "Schreiben" with what it shows first: the original language, the default folder.
to_page 3
write_site untranslated

# Page "Sprachen": the new language added through its dialog, which takes the name's keys.
to_page 4
click "$add_x" "$add_y"
dialog=
deadline=$((SECONDS + 60))
while [ $SECONDS -lt $deadline ] && [ -z "$dialog" ]; do
  dialog=$(xdotool search --onlyvisible --name '^Sprache hinzuf' 2>/dev/null | head -n 1 || true)
  sleep 0.25
done
[ -n "$dialog" ] || fail "the dialog that adds a language did not come"
xdotool windowfocus --sync "$dialog"
xdotool type --delay 50 "Englisch"
xdotool key --clearmodifiers Return
deadline=$((SECONDS + 60))
while [ $SECONDS -lt $deadline ] && xdotool search --onlyvisible --name '^Sprache hinzuf' >/dev/null 2>&1; do
  sleep 0.25
done
xdotool search --onlyvisible --name '^Sprache hinzuf' >/dev/null 2>&1 && fail "the dialog that adds a language stayed"
settle "" 120 || fail "page \"Sprachen\" did not come to rest after the language was added"

# Page "Texteingabe": the translation editor takes the keyboard, and each part is typed over and
# stored by Ctrl+Right, which shows the next part.
to_page 2
shot "$work/entry.png"
click "$target_x" "$target_y"
# Each part's keys end with Ctrl+Right, which stores the part (the protocol says so) and shows the
# next one: the next part's keys wait for both, so that a slow program never takes keys typed for
# one part while it still shows another.
stored=0
while read -r -a part; do
  shot "$work/part.png"
  keys "${part[@]}"
  stored=$((stored + 1))
  await_protocol "EditText: Part " "$stored" || fail "part $stored was not stored"
  settle "$work/part.png" 120 || fail "page \"Texteingabe\" did not come to rest after part $stored"
done <"$work/keys.txt"
# Back to the page's last part, as stored, for the picture.
shot "$work/part.png"
keys ctrl+Left
settle "$work/part.png" 120 || fail "page \"Texteingabe\" did not go back to the last part"
shot "$picture"
cmp -s "$work/entry.png" "$picture" && fail "page \"Texteingabe\" shows nothing typed"

# Page "Schreiben" again, now in the new language: the chooser's list opened with a click, the
# new language taken with the keys.
to_page 3
shot "$work/chooser-before.png"
click "$language_x" "$language_y"
# The list opens in a window of its own.
deadline=$((SECONDS + 60))
while [ $SECONDS -lt $deadline ] && [ -z "$(others)" ]; do sleep 0.1; done
downs=()
for ((i = 0; i < language_downs; ++i)); do downs+=(Down); done
keys "${downs[@]}" Return
settle "$work/chooser-before.png" 120 ||
  fail "the language chooser of page \"Schreiben\" still shows the language it showed before the click and the keys"
cp "$work/now.png" "$work/chooser-after.png"
write_site translated

# Closed as a window manager closes it; the question whether to save the changed project is
# answered "Nein".
close_program n
[ "$(grep -c 'WriteFiles: Path=' vexa-protocol.txt)" -eq 2 ] || fail "the protocol does not show two writes"

[ -f "$work/untranslated/$page" ] || fail "\"$page\" was not written in the original language"
[ -f "$work/translated/$page" ] || fail "\"$page\" was not written in the new language"
"$checker" "$work/untranslated/$page" "$work/translated/$page" "$work/typed.txt" ||
  fail "the written page \"$page\" is not the page typed ($parts parts)"
echo "translate_on_screen: $parts parts of \"$page\" typed; the main window is in $picture"
