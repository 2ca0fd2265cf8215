#!/usr/bin/env bash
# Installs what is missing, builds and starts Corvalux.
source "$(dirname "$0")/scripts/common.sh"
install_packages
build

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display found. To run Corvalux headless (engine and servers only):"
    echo "    QT_QPA_PLATFORM=offscreen ./run.sh"
    exit 1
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
