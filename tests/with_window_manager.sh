#!/usr/bin/env bash
# Runs a command on the display DISPLAY names, with a window manager on it.
# Usage: with_window_manager.sh <window manager program> <command> [arguments]
# The command starts once the window manager has taken the display (it names
# itself on the root window); the window manager ends with the command.
# A window manager that exits before it has taken the display (it could not
# connect, say) or has not taken it within a minute on a loaded machine is
# started again, three times at most; what it said is shown when it never
# does.
set -u
manager=$1
shift
log=$(mktemp "${TMPDIR:-/tmp}/window-manager.XXXXXX") || exit 1
pid=
stop_manager() {
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        pid=
    fi
}
trap 'stop_manager; rm -f "$log"' EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

taken() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

started=no
for attempt in 1 2 3; do
    "$manager" >/dev/null 2>"$log" &
    pid=$!
    deadline=$((SECONDS + 60))
    while [ $SECONDS -lt $deadline ]; do
        if taken; then
            started=yes
            break
        fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    # It may have named itself just before the last look.
    [ $started = no ] && taken && started=yes
    [ $started = yes ] && break
    stop_manager
    echo "The window manager $manager did not take the display (try $attempt):" >&2
    sed 's/^/    /' "$log" >&2
done
if [ $started = no ]; then
    echo "The window manager $manager did not start" >&2
    exit 1
fi
"$@"
rc=$?
exit $rc
