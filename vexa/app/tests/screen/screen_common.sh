# shellcheck shell=bash
# screen_common.sh — what the on-screen scripts share: an X server (one of the script's own under
# CTest or when there is no display), a temporary installation folder with the program, the tutorial tool, the plug-ins, the
# help page, the sample site and the script's helper, the tutorial project made there, the program
# started on it with the SDL2 back end, keys, clicks and pictures of its main window, the jobs of
# its pages waited for, and its end. The scripts wait for what the program shows (its windows, a
# main window that holds still, protocol lines) rather than for fixed times: a loaded machine, or a
# sanitizer build, may take many times as long as an idle one.
#
# Sourced at the start of a script, with the script's own arguments, once the script has set
#   name     the script's name, which begins its messages
#   tool     the vexa_x11_window helper (pictures of a window, closing it as a window manager does)
#   picture  where the picture of the main window goes when a check fails
# Every check of a script ends in fail, which says what went wrong, leaves what the screen showed
# in the picture and shows the protocol's tail.
: "${name:?}" "${tool:?}" "${picture:?}"

command -v xdotool >/dev/null || { echo "$name: xdotool is missing (./test.sh installs it)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/vexa-$name.XXXXXX")
install=$work/bin
pid=
window=
xserver=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; fi
  if [ -n "$xserver" ]; then kill "$xserver" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Under CTest (VEXA_SCREEN_OWN_X) every script has an X server of its own, so the scripts run beside
# each other and beside the rest of the suite without a key reaching another script's window. The
# server picks a free display number itself and tells it, which two servers starting at once cannot
# both take.
if [ -z "${DISPLAY:-}" ] || [ -n "${VEXA_SCREEN_OWN_X:-}" ]; then
  command -v Xvfb >/dev/null || { echo "$name: Xvfb is missing (./test.sh installs xvfb)" >&2; exit 1; }
  Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp 9>"$work/display" 2>"$work/xvfb.log" &
  xserver=$!
  for _ in $(seq 600); do
    [ -s "$work/display" ] && break
    kill -0 "$xserver" 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$work/display" ] || { echo "$name: no X server started" >&2; cat "$work/xvfb.log" >&2; exit 1; }
  DISPLAY=:$(tr -dc 0-9 < "$work/display")
  export DISPLAY
fi
fail() {
  echo "$name: $*" >&2
  # What the screen showed, for the one who looks into it.
  if [ -n "$window" ]; then "$tool" shot "$window" "$picture" 2>/dev/null || true; fi
  if [ -f "$install/vexa-protocol.txt" ]; then
    echo "--- protocol ---" >&2
    tail -n 40 "$install/vexa-protocol.txt" >&2
  fi
  exit 1
}

# The installation folder $install: the program, the tutorial tool and the plug-ins of the build's
# installation folder $1 with its help page and sample site, and the helper $2 when there is one
# (run by run_helper). Nothing of the user's: the registry, and the folders "c:\..." of the
# defaults, lie in the test's folder.
install_program() {
  local bin=$1 helper=${2:-}
  mkdir -p "$install/tutorial/Sitorama" "$work/home"
  cp "$bin/vexa" "$bin/vexa_tutorial" "$bin"/*.so "$install/"
  if [ -n "$helper" ]; then
    mkdir -p "$work/helper"
    cp "$helper" "$install/"
    helper_in=$install/$(basename "$helper")
  fi
  cp -rp "$bin/help" "$install/"
  cp -rp "$bin/tutorial/Sitorama/de" "$install/tutorial/Sitorama/"
  export HOME=$work/home VEXA_REGISTRY_DIR=$work/registry
}

# The tutorial project $project, made by the tutorial tool in the installation folder.
make_tutorial() {
  (cd "$install" && VEXA_DISPLAY=headless ./vexa_tutorial) || fail "the tutorial tool failed"
  project=$install/tutorial/Sitorama.prj
  [ -f "$project" ] || fail "no tutorial project"
}

# The helper with the arguments, from the installation folder (the plug-ins beside it are its own)
# on the headless window system, in a folder of its own where its configuration and settings go.
run_helper() {
  (cd "$work/helper" && VEXA_DISPLAY=headless "$helper_in" "$@")
}

# The program started on the tutorial project in the installation folder, which becomes the
# script's folder, and its main window $window waited for: its title begins with "Vexa - " (the
# splash has another). A loaded machine (and a sanitizer build) may take long to configure and
# start.
start_program() {
  cd "$install"
  VEXA_DISPLAY=sdl ./vexa tutorial/Sitorama.prj &
  pid=$!
  local deadline=$((SECONDS + 180))
  while [ $SECONDS -lt $deadline ]; do
    window=$(xdotool search --onlyvisible --name '^Vexa - ' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || fail "the program ended before its main window came"
    sleep 0.25
  done
  [ -n "$window" ] || fail "no main window after 180 seconds"
  settle "" 180 || fail "the main window did not come to rest"
}

# The size of the main window on the screen, as WIDTH and HEIGHT.
window_size() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  if [ -z "${WIDTH:-}" ] || [ -z "${HEIGHT:-}" ]; then fail "the main window has no size"; fi
}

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
# The program's visible windows other than the main window (menus, busy and progress windows,
# boxes); a menu has no title.
others() {
  xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -vx "$window" || true
}
# Waits until the main window holds still with no other window over it: two pictures in a row,
# half a second apart, are the same, and differ from the picture $1 when one is named. The last
# picture is $work/now.png. False when that does not happen within $2 seconds (60); a loaded
# machine, and a sanitizer build, may take long.
settle() {
  local before=${1:-} deadline=$((SECONDS + ${2:-60}))
  rm -f "$work/last.png"
  while [ $SECONDS -lt $deadline ]; do
    kill -0 "$pid" 2>/dev/null || fail "the program ended"
    shot "$work/now.png"
    if [ -z "$(others)" ] && { [ -z "$before" ] || ! cmp -s "$before" "$work/now.png"; }; then
      if [ -f "$work/last.png" ] && cmp -s "$work/last.png" "$work/now.png"; then return 0; fi
    fi
    cp "$work/now.png" "$work/last.png"
    sleep 0.5
  done
  return 1
}
# Waits until the protocol holds at least $2 lines with the text $1; false when it does not within
# 120 seconds.
await_protocol() {
  local deadline=$((SECONDS + 120)) lines
  while [ $SECONDS -lt $deadline ]; do
    lines=$(grep -a -c -- "$1" "$install/vexa-protocol.txt" 2>/dev/null || true)
    [ "${lines:-0}" -ge "$2" ] && return 0
    kill -0 "$pid" 2>/dev/null || fail "the program ended"
    sleep 0.25
  done
  return 1
}
# Page $1 shown through "&Fenster", which lists the pages in their order and opens on the first;
# waited for until the main window shows it (the page must not be the one shown).
to_page() {
  local downs=() i deadline=$((SECONDS + 60))
  for ((i = 1; i < $1; ++i)); do downs+=(Down); done
  shot "$work/page-before.png"
  keys alt+f
  # The menu opens in a window of its own.
  while [ $SECONDS -lt $deadline ] && [ -z "$(others)" ]; do sleep 0.1; done
  if [ ${#downs[@]} -gt 0 ]; then keys "${downs[@]}" Return; else keys Return; fi
  settle "$work/page-before.png" 120 || fail "page $1 did not come"
}
# Waits until the screen holds still on something other than the picture $1, with no other window
# over it: a started job ($2 in the messages) has ended in its result box, now $work/now.png.
await_result() {
  local deadline=$((SECONDS + 300))
  rm -f "$work/last.png"
  while [ $SECONDS -lt $deadline ]; do
    sleep 1
    if xdotool search --onlyvisible --name '^Vexa - Meldung' >/dev/null 2>&1; then
      fail "$2: the program shows a message box instead of its result"
    fi
    kill -0 "$pid" 2>/dev/null || fail "$2: the program ended"
    shot "$work/now.png"
    if [ -z "$(others)" ] && ! cmp -s "$1" "$work/now.png"; then
      if [ -f "$work/last.png" ] && cmp -s "$work/last.png" "$work/now.png"; then return 0; fi
    fi
    cp "$work/now.png" "$work/last.png"
  done
  fail "$2: no result after 300 seconds"
}
# The job of the page shown started with its start button at $1 $2, its result box kept as
# $work/$3-result.png and confirmed with the button that takes the start button's place.
start_job() {
  local x=$1 y=$2 what=$3
  shot "$work/$what-page.png"
  click "$x" "$y"
  await_result "$work/$what-page.png" "$what"
  cp "$work/now.png" "$work/$what-result.png"
  click "$x" "$y"
  settle "$work/$what-result.png" 120 || fail "$what: the result box did not go"
  cp "$work/now.png" "$work/$what-after.png"
}

# The program closed as a window manager closes it; it must end, with exit code 0. With a key, the
# program's message boxes meanwhile (the question whether to save the changed project) are
# answered with it; without one, a box keeps the program from ending.
close_program() {
  local answer=${1:-} deadline status='' box
  "$tool" close "$window" || fail "the close request was not sent"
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
    if [ -z "$answer" ]; then
      sleep 0.25
      continue
    fi
    box=$(xdotool search --onlyvisible --name '^Vexa - Meldung' 2>/dev/null | head -n 1 || true)
    if [ -n "$box" ]; then
      # The box may close between the search and the focus (its answer came, or the program ended):
      # look again rather than end the script.
      xdotool windowfocus --sync "$box" 2>/dev/null || continue
      xdotool key --clearmodifiers "$answer"
    fi
    sleep 0.5
  done
  [ -n "$status" ] || fail "the program did not end after its window was closed"
  [ "$status" -eq 0 ] || fail "the program ended with exit code $status"
}
