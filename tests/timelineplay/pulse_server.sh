#!/bin/sh
# A PulseAudio server of the tests' own with a null sink: its own runtime and
# home folders under <dir>, clients reach it at unix:<dir>/native.
#   pulse_server.sh start <dir>   starts it and waits until it answers
#   pulse_server.sh stop <dir>    ends it by its process id
set -u
action=$1
dir=$2

case "$action" in
start)
    if [ -f "$dir/pid" ] && kill -0 "$(cat "$dir/pid")" 2>/dev/null; then
        kill "$(cat "$dir/pid")"
    fi
    rm -rf "$dir"
    mkdir -p "$dir/runtime" "$dir/home" || exit 1
    chmod 700 "$dir/runtime"
    if [ "$(id -u)" = 0 ]; then
        echo "warning: the test sound server runs as root" >&2
    fi
    # Anonymous access: the test clients run with homes of their own and so
    # without this server's cookie.
    HOME="$dir/home" XDG_RUNTIME_DIR="$dir/runtime" XDG_CONFIG_HOME="$dir/home/.config" \
        pulseaudio --daemonize=no --system=false -n --exit-idle-time=-1 --use-pid-file=no \
        -L "module-null-sink sink_name=test_null" \
        -L "module-native-protocol-unix socket=$dir/native auth-anonymous=1" \
        </dev/null >"$dir/log" 2>&1 &
    echo $! >"$dir/pid"
    tries=0
    until PULSE_SERVER="unix:$dir/native" pactl info >/dev/null 2>&1; do
        tries=$((tries + 1))
        if [ $tries -gt 100 ] || ! kill -0 "$(cat "$dir/pid")" 2>/dev/null; then
            echo "the test sound server did not start:" >&2
            cat "$dir/log" >&2
            exit 1
        fi
        sleep 0.1
    done
    ;;
stop)
    [ -f "$dir/pid" ] || exit 0
    pid=$(cat "$dir/pid")
    kill "$pid" 2>/dev/null
    tries=0
    while kill -0 "$pid" 2>/dev/null && [ $tries -lt 50 ]; do
        tries=$((tries + 1))
        sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null
    rm -rf "$dir"
    ;;
*)
    echo "usage: $0 start|stop <dir>" >&2
    exit 2
    ;;
esac
