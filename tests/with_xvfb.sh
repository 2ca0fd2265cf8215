#!/usr/bin/env bash
# Runs a command on a virtual X server of its own.
# Usage: with_xvfb.sh <screen> <command> [arguments]   (screen: e.g. 1280x800x24)
#
# The server's display number is one no other X server on the machine holds:
# the server takes the lock file /tmp/.X<n>-lock itself, atomically, and
# refuses a number whose lock is held, so the script tries the next one.
# A number the server picks itself (-displayfd alone) takes no lock and is
# free only within one network namespace: test runs in namespaces of their
# own (unshare -n) then share numbers, and with them the file the keymap
# compiler writes for each server, /var/lib/xkb/server-<n>.xkm, which the
# server deletes once read. Two servers of one number spoil each other's
# keymap ("XKB: Failed to compile keymap") and one of them does not start.
# The search starts at a random number well above the ones servers without
# a lock take (from 0 up), and apart from the other tests starting at once.
#
# -noreset: the server keeps running as it is when its last client leaves.
# Otherwise a short client (a program listing its tests, a probe of the
# window manager) leaving resets it, which compiles the keymap again and
# drops any client whose connection is still being made (a window manager
# starting at that moment: "can't open display").
#
# A start that fails for another reason, or does not report the server ready
# within a minute, is tried again, three times at most. The server ends with
# the command.
set -u
screen=$1
shift
tmp=$(mktemp -d "${TMPDIR:-/tmp}/xvfb.XXXXXX") || exit 1
server=
stop_server() {
    if [ -n "$server" ]; then
        kill "-${1:-TERM}" "$server" 2>/dev/null
        wait "$server" 2>/dev/null
        server=
    fi
}
trap 'stop_server; rm -rf "$tmp"' EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

number=$((1000 + RANDOM % 4000))
failures=0
ready=
for attempt in $(seq 1 200); do
    fifo="$tmp/display.$attempt"
    mkfifo "$fifo" || exit 1
    # The server writes its number to fd 3 once it accepts connections; the
    # pipe ends early when it fails.
    Xvfb ":$number" -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset \
        3>"$fifo" >"$tmp/log" 2>&1 &
    server=$!
    ready=
    read -r -t 60 ready <"$fifo"
    rm -f "$fifo"
    [ "$ready" = "$number" ] && break
    # A server still starting after a minute is stuck.
    stop_server KILL
    if ! grep -q -e "Server is already active for display" \
        -e "server already running" "$tmp/log"; then
        failures=$((failures + 1))
        if [ $failures -ge 3 ]; then
            cat "$tmp/log" >&2
            echo "with_xvfb.sh: the virtual X server did not start ($failures tries)" >&2
            exit 1
        fi
        echo "with_xvfb.sh: the virtual X server on :$number did not start; trying again:" >&2
        sed 's/^/    /' "$tmp/log" >&2
    fi
    number=$((number + 1))
done
if [ "$ready" != "$number" ]; then
    echo "with_xvfb.sh: no free display number found" >&2
    exit 1
fi
DISPLAY=":$number" "$@"
rc=$?
# Say why a run fails whose own log may end well: a program killed by a
# signal, or a server that ended under it (Qt ends a program whose display
# goes with status 1).
if ! kill -0 "$server" 2>/dev/null; then
    echo "with_xvfb.sh: the virtual X server on :$number ended before the command did:" >&2
    sed 's/^/    /' "$tmp/log" >&2
fi
if [ $rc -gt 128 ]; then
    echo "with_xvfb.sh: the command was ended by signal $((rc - 128)) ($(kill -l $((rc - 128))))" >&2
elif [ $rc -ne 0 ]; then
    echo "with_xvfb.sh: the command ended with status $rc" >&2
fi
exit $rc
