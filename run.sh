#!/usr/bin/env bash
# Installs what is missing, builds the release build in build/ and starts Vexa from its
# installation folder build/bin on the tutorial project (made from the sample site on the first
# run, never replaced afterwards).
set -euo pipefail
cd "$(dirname "$0")"

say() { printf 'run.sh: %s\n' "$*"; }
fail() {
  printf 'run.sh: %s\n' "$*" >&2
  exit 1
}

# 1. Packages: the list of ./test.sh, plus xdg-utils, which opens help, links and the preview.
source cmake/packages.sh
need=()
vexa_missing_packages
command -v xdg-open >/dev/null || need+=(xdg-utils)
if [ ${#need[@]} -gt 0 ]; then
  as_root=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || fail "missing packages (${need[*]}); install them as root or install sudo"
    as_root=(sudo)
  fi
  say "installing ${need[*]}"
  export DEBIAN_FRONTEND=noninteractive
  # Waiting, when another program holds the package manager's lock.
  vexa_package_manager "${as_root[@]}" apt-get update -qq
  vexa_package_manager "${as_root[@]}" apt-get install -y -qq "${need[@]}"
fi

# 2. The release build; its installation folder is build/bin (./test.sh keeps its own build in
# build-test/). The build also puts the help page and the tutorial's sample site there, once.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target vexa vexa_tutorial vexa_installed_data
bin=build/bin

# 3. The tutorial project, made by the program's own code when it is missing. An existing one
# may hold the user's translations and is never replaced.
project=tutorial/Sitorama.prj
pending="$bin/.tutorial-not-opened"
if [ ! -e "$bin/$project" ]; then
  say "making the tutorial project $bin/$project"
  (cd "$bin" && ./vexa_tutorial) || fail "the tutorial project could not be made (see the lines above)"
  # Opened once, at the next start: later starts reopen the user's last project.
  : >"$pending"
fi

# 4. The program, on the screen.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  fail "no graphical display: neither DISPLAY nor WAYLAND_DISPLAY is set. Vexa is built in $bin;
run ./run.sh again from a desktop session (X11, or Wayland with XWayland)."
fi
args=()
if [ -e "$pending" ]; then
  args=("$project")
  rm -f "$pending"
fi
cd "$bin"
VEXA_DISPLAY=sdl exec ./vexa "${args[@]}"
