#!/usr/bin/env bash
# Installs what is missing, builds and starts Corvalux, or with the argument
# "stagescope" the Stagescope visualiser.
usage() {
    echo "Usage: ./run.sh [stagescope]"
    echo "    ./run.sh               builds and starts Corvalux, the controller"
    echo "    ./run.sh stagescope    builds and starts Stagescope, the 3D visualiser"
    echo "                           (start Corvalux first, in another terminal)"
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
exec ./corvalux
