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

cd "$BUILD/bin"
exec ./corvalux
