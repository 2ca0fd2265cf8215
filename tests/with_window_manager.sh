#!/bin/sh
# Runs a command on the display DISPLAY names, with a window manager on it.
# Usage: with_window_manager.sh <window manager program> <command> [arguments]
# The command starts once the window manager has taken the display (it names
# itself on the root window); the window manager ends with the command.
manager=$1
shift
"$manager" >/dev/null 2>&1 &
pid=$!
tries=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    tries=$((tries + 1))
    if [ $tries -gt 100 ] || ! kill -0 $pid 2>/dev/null; then
        echo "The window manager $manager did not start" >&2
        kill $pid 2>/dev/null
        exit 1
    fi
    sleep 0.1
done
"$@"
rc=$?
kill $pid 2>/dev/null
wait $pid 2>/dev/null
exit $rc
