#!/bin/sh
# Runs a test program on a D-Bus session bus of its own, so that the services it publishes and
# the ones it talks to never meet the user's desktop. Listing the tests (at build time) needs no
# bus.
set -eu

for arg in "$@"; do
  if [ "$arg" = "--gtest_list_tests" ]; then
    exec "$@"
  fi
done

exec dbus-run-session -- "$@"
