#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer, runs every test.
set -euo pipefail
cd "$(dirname "$0")"

# The package list both scripts share.
source cmake/packages.sh
need=()
vexa_missing_packages
command -v xdotool >/dev/null || need+=(xdotool)
# The PHP interpreter runs original and written PHP pages side by side in the page tests.
command -v php >/dev/null || need+=(php-cli)
if [ ${#need[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  # Waiting, when another program holds the package manager's lock.
  vexa_package_manager apt-get update -qq
  vexa_package_manager apt-get install -y -qq "${need[@]}"
fi

build=${VEXA_TEST_BUILD:-build-test}
# The benchmarks are built and run once, in CI's Release build; each test program runs as a few
# shards rather than a process a case (see cmake/VexaTargets.cmake). Debugging information is
# only line tables (-g1): the sanitizers' reports still name function, file and line, and a file
# compiles a few per cent faster than with -g.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DVEXA_SANITIZE=ON \
  -DVEXA_BENCH=OFF -DVEXA_TEST_EACH_CASE=OFF
cmake --build "$build" -j "$(nproc)"
cd "$build"
# The screen back end's tests need an X server: a virtual one (24-bit colour) serves the whole
# run; every other test chooses the headless display itself.
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$(nproc)"
