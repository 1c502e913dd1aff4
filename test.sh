#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer, runs every test.
set -euo pipefail
cd "$(dirname "$0")"

need=()
command -v cmake >/dev/null || need+=(cmake)
command -v ninja >/dev/null || need+=(ninja-build)
command -v g++ >/dev/null || need+=(g++)
dpkg -s libgtest-dev >/dev/null 2>&1 || need+=(libgtest-dev)
dpkg -s libgmock-dev >/dev/null 2>&1 || need+=(libgmock-dev)
dpkg -s libbenchmark-dev >/dev/null 2>&1 || need+=(libbenchmark-dev)
command -v pkg-config >/dev/null || need+=(pkg-config)
dpkg -s libcairo2-dev >/dev/null 2>&1 || need+=(libcairo2-dev)
dpkg -s libpango1.0-dev >/dev/null 2>&1 || need+=(libpango1.0-dev)
dpkg -s fonts-dejavu-core >/dev/null 2>&1 || need+=(fonts-dejavu-core)
dpkg -s libsdl2-dev >/dev/null 2>&1 || need+=(libsdl2-dev)
dpkg -s libx11-dev >/dev/null 2>&1 || need+=(libx11-dev)
command -v xvfb-run >/dev/null || need+=(xvfb)
command -v xauth >/dev/null || need+=(xauth)
command -v xdotool >/dev/null || need+=(xdotool)
if [ ${#need[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${need[@]}"
fi

build=${VEXA_TEST_BUILD:-build-test}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVEXA_SANITIZE=ON
cmake --build "$build" -j "$(nproc)"
cd "$build"
# The screen back end's tests need an X server: a virtual one (24-bit colour) serves the whole
# run; every other test chooses the headless display itself.
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$(nproc)"
