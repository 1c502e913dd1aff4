# shellcheck shell=bash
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

# vexa_package_manager COMMAND... runs a command of the package manager (apt-get, behind sudo where
# needed). When it fails because another program holds one of the package manager's locks (a
# desktop's automatic updates often do, for minutes), it says so once, waits and runs it again
# every VEXA_LOCK_POLL seconds (5) for up to VEXA_LOCK_WAIT seconds (300), before giving up with
# the command's own messages and exit status. Any other failure ends it at once. Nothing is
# waited for by taking the lock ourselves: apt reads it as root, and names the lock file it
# could not get in every language.
vexa_package_manager() {
  local wait=${VEXA_LOCK_WAIT:-300} poll=${VEXA_LOCK_POLL:-5} started=$SECONDS said='' status errors
  errors=$(mktemp) || return 1
  while :; do
    status=0
    "$@" 2>"$errors" || status=$?
    if [ "$status" -eq 0 ] || ! vexa_package_lock_held "$errors"; then break; fi
    if [ $((SECONDS - started + poll)) -gt "$wait" ]; then
      printf '%s: the package manager is still locked after %s seconds; giving up\n' "${0##*/}" \
        "$((SECONDS - started))" >&2
      break
    fi
    if [ -z "$said" ]; then
      cat "$errors" >&2
      printf '%s: another program uses the package manager (a desktop'"'"'s automatic updates, perhaps); waiting up to %s seconds for it\n' \
        "${0##*/}" "$wait" >&2
      said=1
    fi
    sleep "$poll"
  done
  cat "$errors" >&2
  rm -f "$errors"
  return "$status"
}

# Whether the package manager's error output (the file $1) says that another program holds one of
# its locks: an error naming a lock file of dpkg or apt, while none says that permission was
# denied (errno 13, which a user who is not root gets for the same files).
vexa_package_lock_held() {
  grep -qE '^E: .*/var/(lib/dpkg/lock(-frontend)?|lib/apt/lists/lock|cache/apt/archives/lock)' "$1" &&
    ! grep -q '(13: ' "$1"
}
