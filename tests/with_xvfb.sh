#!/bin/sh
# Runs a command on a virtual X server of its own.
# Usage: with_xvfb.sh <screen> <command> [arguments]   (screen: e.g. 1280x800x24)
# The server picks a free display number itself and tells it (-displayfd),
# so that many tests starting at once never take the same display, as
# "xvfb-run -a" can when two of them look for a free number at the same time.
# The server ends with the command.
screen=$1
shift
tmp=$(mktemp -d "${TMPDIR:-/tmp}/xvfb.XXXXXX") || exit 1
fifo="$tmp/display"
mkfifo "$fifo" || exit 1
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$fifo" >"$tmp/log" 2>&1 &
server=$!
# The server writes the number once it accepts connections.
read -r number <"$fifo"
if [ -z "$number" ]; then
    cat "$tmp/log" >&2
    echo "with_xvfb.sh: the virtual X server did not start" >&2
    kill $server 2>/dev/null
    rm -rf "$tmp"
    exit 1
fi
DISPLAY=":$number" "$@"
rc=$?
kill $server 2>/dev/null
wait $server 2>/dev/null
rm -rf "$tmp"
exit $rc
