#!/bin/sh
# Runs a test program in a D-Bus session of its own with an unlocked Secret Service, so that
# the secure store is the real one and nothing of the user's keyring is touched. Listing the
# tests (at build time) needs no keyring.
set -eu

for arg in "$@"; do
  if [ "$arg" = "--gtest_list_tests" ]; then
    exec "$@"
  fi
done

tmp="$(mktemp -d "${TMPDIR:-/tmp}/sonorell-keyring.XXXXXX")"
# The keyring daemon outlives the session for a moment and may still be writing its files, so
# removing them can race with it; a leftover folder must not turn a passing test into a failure.
cleanup() {
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    rm -rf "$tmp" 2>/dev/null && return 0
    sleep 0.2
  done
  echo "with_secret_service.sh: could not remove $tmp" >&2
  return 0
}
trap cleanup EXIT INT TERM
mkdir -p "$tmp/data" "$tmp/runtime"
chmod 700 "$tmp/runtime"
export XDG_DATA_HOME="$tmp/data"
export XDG_RUNTIME_DIR="$tmp/runtime"

# An empty unlock password leaves the keyring locked, hence a throwaway one.
status=0
dbus-run-session -- sh -c 'printf ci | gnome-keyring-daemon --unlock --components=secrets >/dev/null; exec "$@"' \
  sh "$@" || status=$?
exit "$status"
