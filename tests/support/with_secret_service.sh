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
trap 'rm -rf "$tmp"' EXIT INT TERM
mkdir -p "$tmp/data" "$tmp/runtime"
chmod 700 "$tmp/runtime"
export XDG_DATA_HOME="$tmp/data"
export XDG_RUNTIME_DIR="$tmp/runtime"

# An empty unlock password leaves the keyring locked, hence a throwaway one.
status=0
dbus-run-session -- sh -c 'printf ci | gnome-keyring-daemon --unlock --components=secrets >/dev/null; exec "$@"' \
  sh "$@" || status=$?
exit "$status"
