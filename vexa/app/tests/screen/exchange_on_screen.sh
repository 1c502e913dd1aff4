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
# result box goes. Without a display, and under CTest, it starts an X server of its own.
set -euo pipefail

bin=$1
tool=$2
helper=$3
picture=$4
name=exchange_on_screen
# shellcheck source-path=SCRIPTDIR source=screen_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/screen_common.sh"

install_program "$bin" "$helper"
exchange=$work/texte.txt
output=$work/out
make_tutorial
run_helper prepare "$project" "$exchange" "$output" || fail "the project could not be made ready"

start_program
window_size
# Where the start button lies in a window of this size.
places=$(run_helper places "$project" "$WIDTH" "$HEIGHT") || fail "no place of the start button"
read -r _ start_x start_y <<<"$(grep '^start ' <<<"$places")"
[ -n "${start_y:-}" ] || fail "the helper named no start button"

# The job of page $1 started with its start button; its result box is kept as $work/$2-result.png
# and confirmed.
run_job() {
  to_page "$1"
  start_job "$start_x" "$start_y" "$2"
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
close_program n

# The import's report in the protocol: every text unchanged or set again, no problem.
done_line=$(grep -a -A8 'Done: .*Datei(en) erkannt' vexa-protocol.txt || true)
[ -n "$done_line" ] || fail "the protocol holds no report of the import"
grep -a -q 'Textteile unver' <<<"$done_line" || fail "the import reported no unchanged texts: $done_line"
grep -a -q 'Problem' <<<"$done_line" && fail "the import reported problems: $done_line"
echo "exchange_on_screen: the pages are the same; the import's result box is in $picture"
