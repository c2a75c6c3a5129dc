#!/bin/sh
# The keeper scripts/run starts the program through, with a shell standing in for the program: a
# copy of it started detached (as a restart starts one) keeps the keeper, and with it what the
# script set up, until that copy ends; another program started detached does not; a signal to the
# keeper reaches the copies it keeps.
#
#   run_keeper_test.sh <sonorell_run_keeper> <case>
set -u
keeper="$1"
folder="$(mktemp -d)"
left=""
trap 'for pid in $left; do kill "$pid" 2>/dev/null; done; rm -rf "$folder"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}
# Waits for the file that a detached process writes (a program left alone ends in a moment).
await() {
  for _ in $(seq 200); do
    [ -s "$1" ] && return 0
    sleep 0.05
  done
  fail "$1 was not written"
}

case "$2" in
  KeepsADetachedCopy)
    # The copy outlives the program by a moment and then leaves its mark.
    "$keeper" /bin/sh -c '( /bin/sh -c "sleep 0.5; echo ended >\"\$1\"" sh "$1" & ); exit 3' sh "$folder/copy"
    code=$?
    [ "$code" = 3 ] || fail "exit code $code, not the program's 3"
    [ "$(cat "$folder/copy" 2>/dev/null)" = ended ] || fail "the keeper ended before the copy"
    ;;
  LeavesOtherPrograms)
    "$keeper" /bin/sh -c '( sleep 30 & echo $! >"$1" ); exit 0' sh "$folder/other"
    await "$folder/other"
    left="$(cat "$folder/other")"
    kill -0 "$left" 2>/dev/null || fail "the keeper waited for another program"
    ;;
  PassesSignalsOn)
    "$keeper" /bin/sh -c '( /bin/sh -c "echo \$\$ >\"\$1\"; while :; do sleep 0.1; done" sh "$1" & ); exit 0' \
      sh "$folder/copy" &
    running=$!
    await "$folder/copy"
    left="$(cat "$folder/copy")"
    kill -TERM "$running"
    wait "$running"
    # An ended copy that nobody has reaped yet is no longer running.
    state="$(sed 's/.*) \(.\).*/\1/' "/proc/$left/stat" 2>/dev/null)"
    [ -z "$state" ] || [ "$state" = Z ] || fail "the copy still runs after the keeper ended"
    ;;
  *)
    fail "no case $2"
    ;;
esac
echo "passed"
