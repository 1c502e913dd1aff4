# packages.sh — the Debian packages that building, testing and running Vexa need, for ./test.sh and
# ./run.sh (sourced, not run). vexa_missing_packages appends to the array `need` every package of
# the list that is not installed; each script adds what only it needs.
vexa_missing_packages() {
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
}
