#!/bin/sh
# Runs a command with DISPLAY on a private Xvfb server that is stopped
# afterwards, whatever the command does. Every wait has a limit: a server
# that does not start, or a command that hangs, ends the run with an error.
#   WithXvfb.sh SECONDS COMMAND [ARGUMENT...]
set -u
limit=$1
shift
dir=$(mktemp -d) || exit 1
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$dir/display" >"$dir/log" 2>&1 &
xvfb=$!
# shellcheck disable=SC2317 # called by the EXIT trap
stop() {
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  rm -rf "$dir"
}
trap stop EXIT
trap 'exit 130' INT TERM

# Xvfb writes its display number and a newline once it takes clients.
tries=0
until grep -q '^[0-9][0-9]*$' "$dir/display" 2>/dev/null; do
  if ! kill -0 "$xvfb" 2>/dev/null || [ "$tries" -ge 100 ]; then
    echo "WithXvfb.sh: Xvfb did not start (is the xvfb package installed?)" >&2
    cat "$dir/log" >&2
    exit 1
  fi
  tries=$((tries + 1))
  sleep 0.1
done

DISPLAY=:$(cat "$dir/display") timeout -k 5 "$limit" "$@"
status=$?
[ "$status" -eq 124 ] && echo "WithXvfb.sh: $1 took longer than $limit s" >&2
exit "$status"
