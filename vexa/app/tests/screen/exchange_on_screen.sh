#!/usr/bin/env bash
# exchange_on_screen.sh — the exchange round trip a translator makes, on an X server: the program,
# the tutorial tool, the plug-ins, the help page and the sample site copied into a temporary
# installation folder, the tutorial project made there and made ready by the helper (the
# destination language "Englisch", the parts of index.html with inline markup translated with
# their markers, and the values a user enters on pages "Export", "Import" and "Schreiben": the
# exchange file, the language, the output folder), the program started on it with the SDL2 back
# end. On the screen, with xdotool's keys and clicks: the site written on page "Schreiben"; the
# texts exported on page "Export" (format "Ascii"); the file imported unchanged on page "Import"
# (speculation on, as the dialog has it), its result box photographed; the site written again.
# Both written sites must be byte for byte the same, the exchange file UTF-8 with its byte-order
# mark and the markers of the inline markup, and the import must report its texts as unchanged and
# no problem. The program is closed as a window manager closes it (without saving the project).
#
#   exchange_on_screen.sh BIN WINDOW_TOOL HELPER PICTURE
#
# BIN is the build's installation folder, WINDOW_TOOL the vexa_x11_window helper, HELPER the
# vexa_exchange_screen helper (it prepares the project and works out, on the headless window
# system, where the start button of the job pages lies), PICTURE where the picture of the import's
# result box goes. Without a display the script runs itself under xvfb-run.
set -euo pipefail

bin=$1
tool=$2
helper=$3
picture=$4

if [ -z "${DISPLAY:-}" ]; then
  command -v xvfb-run >/dev/null || { echo "exchange_on_screen: xvfb-run is missing (./test.sh installs xvfb)" >&2; exit 1; }
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
command -v xdotool >/dev/null || { echo "exchange_on_screen: xdotool is missing (./test.sh installs it)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/vexa-exchange.XXXXXX")
pid=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
window=
fail() {
  echo "exchange_on_screen: $*" >&2
  # What the screen showed, for the one who looks into it.
  if [ -n "$window" ]; then "$tool" shot "$window" "$picture" 2>/dev/null || true; fi
  if [ -f "$install/vexa-protocol.txt" ]; then
    echo "--- protocol ---" >&2
    tail -n 40 "$install/vexa-protocol.txt" >&2
  fi
  exit 1
}

install=$work/bin
mkdir -p "$install/tutorial/Sitorama" "$work/home" "$work/helper"
cp "$bin/vexa" "$bin/vexa_tutorial" "$bin"/*.so "$helper" "$install/"
cp -rp "$bin/help" "$install/"
cp -rp "$bin/tutorial/Sitorama/de" "$install/tutorial/Sitorama/"
# Nothing of the user's: the registry, and the folders "c:\..." of the defaults, lie in the test's folder.
export HOME=$work/home VEXA_REGISTRY_DIR=$work/registry
exchange=$work/texte.txt
output=$work/out

(cd "$install" && VEXA_DISPLAY=headless ./vexa_tutorial) || fail "the tutorial tool failed"
project=$install/tutorial/Sitorama.prj
[ -f "$project" ] || fail "no tutorial project"
helper_in=$install/$(basename "$helper")
(cd "$work/helper" && VEXA_DISPLAY=headless "$helper_in" prepare "$project" "$exchange" "$output") ||
  fail "the project could not be made ready"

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
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
[ -n "${WIDTH:-}" ] && [ -n "${HEIGHT:-}" ] || fail "the main window has no size"
# Where the start button lies in a window of this size.
places=$(cd "$work/helper" && VEXA_DISPLAY=headless "$helper_in" places "$project" "$WIDTH" "$HEIGHT") ||
  fail "no place of the start button"
read -r _ start_x start_y <<<"$(grep '^start ' <<<"$places")"
[ -n "${start_y:-}" ] || fail "the helper named no start button"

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
  if [ ${#downs[@]} -gt 0 ]; then keys "${downs[@]}" Return; else keys Return; fi
  sleep 1.5
}
# The visible windows other than the main window (busy and progress windows, boxes).
others() {
  xdotool search --onlyvisible --name '.' 2>/dev/null | grep -vx "$window" || true
}
# Waits until the screen holds still on something other than the picture $1, with no other window
# over it: a started job has ended in its result box.
await_result() {
  local deadline=$((SECONDS + 300))
  rm -f "$work/last.png"
  while [ $SECONDS -lt $deadline ]; do
    sleep 1
    shot "$work/now.png"
    if [ -z "$(others)" ] && ! cmp -s "$1" "$work/now.png"; then
      if [ -f "$work/last.png" ] && cmp -s "$work/last.png" "$work/now.png"; then return 0; fi
    fi
    cp "$work/now.png" "$work/last.png"
    kill -0 "$pid" 2>/dev/null || fail "$2: the program ended"
  done
  fail "$2: no result after 300 seconds"
}
# The job of page $1 started with its start button; its result box is kept as $work/$2-result.png
# and confirmed.
run_job() {
  local page=$1 what=$2
  to_page "$page"
  shot "$work/$what-page.png"
  click "$start_x" "$start_y"
  await_result "$work/$what-page.png" "$what"
  cp "$work/now.png" "$work/$what-result.png"
  click "$start_x" "$start_y"
  sleep 1.5
  shot "$work/$what-after.png"
  cmp -s "$work/$what-result.png" "$work/$what-after.png" && fail "$what: the result box did not go"
  return 0
}

# Page "Schreiben" (3): the site as it is.
run_job 3 write-before
[ -f "$output/index.html" ] || fail "the first write wrote no index.html into $output"
mv "$output" "$work/before"

# Page "Export" (6): the texts into the exchange file.
run_job 6 export
[ -s "$exchange" ] || fail "the export wrote no file $exchange"
[ "$(head -c 3 "$exchange" | od -An -tx1 | tr -d ' \n')" = "efbbbf" ] || fail "the exchange file has no UTF-8 byte-order mark"
grep -q 'UNSER LASTENRAD {1}PACKESEL{/1} TR' "$exchange" || fail "the exchange file lacks the markers of the bold word"
iconv -f UTF-8 -t UTF-16 "$exchange" >/dev/null 2>&1 || fail "the exchange file is not UTF-8"
cp "$exchange" "$work/exported.txt"

# Page "Import" (7): the file as it came, unchanged; its result box is the picture.
run_job 7 import
cp "$work/import-result.png" "$picture"
cmp -s "$exchange" "$work/exported.txt" || fail "the import changed the exchange file"

# Page "Schreiben" (3) again.
run_job 3 write-after
[ -f "$output/index.html" ] || fail "the second write wrote no index.html into $output"
mv "$output" "$work/after"
grep -q '<b>PACKESEL</b>' "$work/after/index.html" || fail "the written page lacks the translated bold word"
diff -r "$work/before" "$work/after" >"$work/diff.txt" 2>&1 ||
  { cat "$work/diff.txt" >&2; fail "the pages written after the round trip differ from those written before it"; }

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

# The import's report in the protocol: every text unchanged or set again, no problem.
done_line=$(grep -a -A8 'Done: .*Datei(en) erkannt' vexa-protocol.txt || true)
[ -n "$done_line" ] || fail "the protocol holds no report of the import"
grep -a -q 'Textteile unver' <<<"$done_line" || fail "the import reported no unchanged texts: $done_line"
grep -a -q 'Problem' <<<"$done_line" && fail "the import reported problems: $done_line"
echo "exchange_on_screen: the pages are the same; the import's result box is in $picture"
