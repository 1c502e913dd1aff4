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
# helper, PICTURE where the picture of the main window goes. Without a display the script runs
# itself under xvfb-run.
set -euo pipefail

bin=$1
tool=$2
keys_tool=$3
translator=$4
checker=$5
picture=$6

if [ -z "${DISPLAY:-}" ]; then
  command -v xvfb-run >/dev/null || { echo "translate_on_screen: xvfb-run is missing (./test.sh installs xvfb)" >&2; exit 1; }
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
command -v xdotool >/dev/null || { echo "translate_on_screen: xdotool is missing (./test.sh installs it)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/vexa-translate.XXXXXX")
pid=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
window=
fail() {
  echo "translate_on_screen: $*" >&2
  # What the screen showed, for the one who looks into it.
  if [ -n "$window" ]; then "$tool" shot "$window" "$picture" 2>/dev/null || true; fi
  if [ -f "$install/vexa-protocol.txt" ]; then
    echo "--- protocol ---" >&2
    tail -n 40 "$install/vexa-protocol.txt" >&2
  fi
  exit 1
}

install=$work/bin
mkdir -p "$install/tutorial/Sitorama" "$work/home" "$work/twin"
cp "$bin/vexa" "$bin/vexa_tutorial" "$bin"/*.so "$translator" "$install/"
cp -rp "$bin/help" "$install/"
cp -rp "$bin/tutorial/Sitorama/de" "$install/tutorial/Sitorama/"
# Nothing of the user's: the registry, and the folders "c:\..." of the defaults (the written site
# among them), lie in the test's folder.
export HOME=$work/home VEXA_REGISTRY_DIR=$work/registry
output=$HOME/Temp/Vexa-Output

(cd "$install" && VEXA_DISPLAY=headless ./vexa_tutorial) || fail "the tutorial tool failed"
project=$install/tutorial/Sitorama.prj
[ -f "$project" ] || fail "no tutorial project"

# The keys that translate the first page, worked out before the program runs.
(cd "$work/twin" && VEXA_DISPLAY=headless "$install/$(basename "$translator")" plan "$project" all) >"$work/plan.txt" ||
  fail "no plan of the keys"
page=$(sed -n 's/^file //p' "$work/plan.txt")
[ -n "$page" ] || fail "the plan names no page"
page=${page//\\//}
grep '^keys ' "$work/plan.txt" | sed 's/^keys //' >"$work/keys.txt"
grep '^text ' "$work/plan.txt" | sed 's/^text //' >"$work/typed.txt"
parts=$(wc -l <"$work/keys.txt")
[ "$parts" -gt 0 ] || fail "the plan holds no part"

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
# Every character to type on a key of its own. While the program is connected: an X server that
# loses its last client starts afresh, with its own keyboard map.
# shellcheck disable=SC2046
"$keys_tool" $(tr ' ' '\n' <"$work/keys.txt" | sort -u) || fail "no keys for the characters to type"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
if [ -z "${WIDTH:-}" ] || [ -z "${HEIGHT:-}" ]; then fail "the main window has no size"; fi

# Where the pages put what the test clicks, in a window of this size.
(cd "$work/twin" && VEXA_DISPLAY=headless "$install/$(basename "$translator")" places "$project" "$WIDTH" "$HEIGHT") \
  >"$work/places.txt" || fail "no places of the pages"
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

# Without a window manager nobody gives the focus back to the main window when a menu or a dialog
# closes: the script does, before each key sequence and click.
keys() {
  xdotool windowfocus --sync "$window"
  xdotool key --clearmodifiers --delay 30 "$@"
}
click() {
  xdotool windowfocus --sync "$window"
  xdotool mousemove --window "$window" "$1" "$2"
  sleep 0.2
  xdotool click 1
}
shot() {
  "$tool" shot "$window" "$1" || fail "no picture of the main window"
}
# "&Fenster" lists the pages in their order; the menu opens on the first.
to_page() {
  local downs=()
  for ((i = 1; i < $1; ++i)); do downs+=(Down); done
  keys alt+f
  sleep 0.3
  keys "${downs[@]}" Return
  sleep 1.5
}
# The names of the visible windows other than the main window (busy and progress windows, boxes).
others() {
  xdotool search --onlyvisible --name '.' 2>/dev/null | grep -vx "$window" || true
}
# Waits until the screen holds still on something other than the picture $1, with no other window
# over it: a started job has ended in its result box.
await_result() {
  local deadline=$((SECONDS + 300))
  while [ $SECONDS -lt $deadline ]; do
    sleep 1
    if xdotool search --onlyvisible --name '^Vexa - Meldung' >/dev/null 2>&1; then
      fail "$2: the program shows a message box instead of its result"
    fi
    shot "$work/now.png"
    if [ -z "$(others)" ] && ! cmp -s "$1" "$work/now.png"; then
      if [ -f "$work/last.png" ] && cmp -s "$work/last.png" "$work/now.png"; then return 0; fi
    fi
    cp "$work/now.png" "$work/last.png"
  done
  fail "$2: no result after 300 seconds"
}
# Page "Schreiben": started, its result box confirmed; the folder it wrote into is moved to $1.
write_site() {
  local what=$1
  shot "$work/before-write.png"
  rm -f "$work/last.png"
  click "$answer_x" "$answer_y"
  await_result "$work/before-write.png" "$what"
  cp "$work/now.png" "$work/result.png"
  click "$answer_x" "$answer_y"
  sleep 1.5
  shot "$work/after-write.png"
  cmp -s "$work/result.png" "$work/after-write.png" && fail "$what: the result box did not go"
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
sleep 1

# Page "Texteingabe": the translation editor takes the keyboard, and each part is typed over and
# stored by Ctrl+Right, which shows the next part.
to_page 2
shot "$work/entry.png"
click "$target_x" "$target_y"
sleep 0.5
while read -r -a part; do
  keys "${part[@]}"
  sleep 1
done <"$work/keys.txt"
# Back to the page's last part, as stored, for the picture.
keys ctrl+Left
sleep 1
shot "$picture"
cmp -s "$work/entry.png" "$picture" && fail "page \"Texteingabe\" shows nothing typed"

# Page "Schreiben" again, now in the new language: the chooser's list opened with a click, the
# new language taken with the keys.
to_page 3
shot "$work/chooser-before.png"
click "$language_x" "$language_y"
sleep 0.5
downs=()
for ((i = 0; i < language_downs; ++i)); do downs+=(Down); done
keys "${downs[@]}" Return
sleep 1
shot "$work/chooser-after.png"
cmp -s "$work/chooser-before.png" "$work/chooser-after.png" &&
  fail "the language chooser of page \"Schreiben\" still shows the language it showed before the click and the keys"
write_site translated

# Closed as a window manager closes it; the question whether to save the changed project is
# answered "Nein".
"$tool" close "$window" || fail "the close request was not sent"
deadline=$((SECONDS + 90))
status=
while [ $SECONDS -lt $deadline ]; do
  if ! kill -0 "$pid" 2>/dev/null; then
    set +e
    wait "$pid"
    status=$?
    set -e
    pid=
    break
  fi
  box=$(xdotool search --onlyvisible --name '^Vexa - Meldung' 2>/dev/null | head -n 1 || true)
  if [ -n "$box" ]; then
    xdotool windowfocus --sync "$box"
    xdotool key --clearmodifiers n
  fi
  sleep 0.5
done
[ -n "$status" ] || fail "the program did not end after its window was closed"
[ "$status" -eq 0 ] || fail "the program ended with exit code $status"
[ "$(grep -c 'WriteFiles: Path=' vexa-protocol.txt)" -eq 2 ] || fail "the protocol does not show two writes"

[ -f "$work/untranslated/$page" ] || fail "\"$page\" was not written in the original language"
[ -f "$work/translated/$page" ] || fail "\"$page\" was not written in the new language"
"$checker" "$work/untranslated/$page" "$work/translated/$page" "$work/typed.txt" ||
  fail "the written page \"$page\" is not the page typed ($parts parts)"
echo "translate_on_screen: $parts parts of \"$page\" typed; the main window is in $picture"
