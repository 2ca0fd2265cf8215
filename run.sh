#!/usr/bin/env bash
# Installs what is missing, builds and starts Corvalux and, once it takes
# connections, the Stagescope visualiser beside it; with the argument
# "stagescope", Stagescope alone.
usage() {
    echo "Usage: ./run.sh [stagescope]"
    echo "    ./run.sh               builds and starts Corvalux, the controller, and Stagescope,"
    echo "                           the 3D visualiser, beside it; ends when both have ended"
    echo "    ./run.sh stagescope    builds and starts Stagescope alone"
    echo "                           (it connects to a Corvalux that already runs)"
}

program=corvalux
if [ $# -gt 1 ]; then
    usage
    exit 1
elif [ $# -eq 1 ]; then
    if [ "$1" = "stagescope" ]; then
        program=stagescope
    else
        usage
        exit 1
    fi
fi

source "$(dirname "$0")/scripts/common.sh"
install_packages
build

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    if [ "$program" = "stagescope" ]; then
        echo "No display found. Stagescope draws its 3D stage in a window and needs a display"
        echo "(X11 or Wayland with OpenGL)."
    else
        echo "No display found. To run Corvalux headless (engine and servers only):"
        echo "    QT_QPA_PLATFORM=offscreen ./run.sh"
    fi
    exit 1
fi

if [ "$program" = "stagescope" ]; then
    cd "$BUILD/bin"
    exec ./stagescope
fi

# First start: a small default show (pars, washes and scanners on universe 1)
# so there is something to see and play.
show="$HOME/Corvalux_II/LightShows/default"
if [ ! -e "$show" ]; then
    mkdir -p "$show/fixtures"
    cp "$ROOT/scripts/default_show/fixtures.xml" "$show/"
    for model in "Brightvale/Pars/Brightvale Par RGB" "Brightvale/Pars/Brightvale Par 7" \
                 "Luminor/Scanners/Luminor Scan 250"; do
        cp "$ROOT/data/Corvalux/fixtures_bank/$model.xml" "$show/fixtures/"
    done
fi

cd "$BUILD/bin"
if [ "${QT_QPA_PLATFORM:-}" = offscreen ]; then
    echo "Headless (QT_QPA_PLATFORM=offscreen): Corvalux alone; Stagescope needs a display."
    exec ./corvalux
fi

# Each program gets a process group of its own, so that Ctrl-C reaches this
# script alone, which hands it on once to each: a second signal would end a
# program on the spot instead of through its quit.
set -m
./corvalux &
corvalux=$!
stagescope=""
stop_both() {
    kill -"$1" "$corvalux" $stagescope 2>/dev/null || true
}
trap 'stop_both INT' INT
trap 'stop_both TERM' TERM

# Stagescope connects once, at its start: it starts when Corvalux takes
# connections on its show port (TCP 7348), else it would stay unconnected.
listening=no
for _ in $(seq 1 300); do
    kill -0 "$corvalux" 2>/dev/null || break
    if [ -n "$(ss -Hltn 'sport = :7348' 2>/dev/null)" ]; then
        listening=yes
        break
    fi
    sleep 0.1
done
if [ "$listening" = yes ] && kill -0 "$corvalux" 2>/dev/null; then
    ./stagescope &
    stagescope=$!
elif kill -0 "$corvalux" 2>/dev/null; then
    echo "Corvalux does not listen on TCP 7348 after 30 s (is the port taken?):"
    echo "Stagescope not started. Start it later with: ./run.sh stagescope"
fi

# Corvalux's end sends "QUIT", which closes Stagescope (after its save
# question when there are unsaved changes). A wait ends early when a signal
# arrives: wait again until each program has ended.
while kill -0 "$corvalux" 2>/dev/null; do
    wait "$corvalux" 2>/dev/null || true
done
while [ -n "$stagescope" ] && kill -0 "$stagescope" 2>/dev/null; do
    wait "$stagescope" 2>/dev/null || true
done
status=0
wait "$corvalux" 2>/dev/null || status=$?
exit $status
