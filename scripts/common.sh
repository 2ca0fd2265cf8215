# Shared by run.sh and test.sh: installs the missing Debian packages and builds.
set -eu

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# The sanitizer build keeps a folder of its own: SANITIZE=ON ./test.sh.
BUILD="$ROOT/build"
[ "${SANITIZE:-OFF}" = ON ] && BUILD="$ROOT/build-asan"

PACKAGES="cmake g++ ninja-build ccache pkg-config libbenchmark-dev qt6-base-dev
qt6-declarative-dev qt6-declarative-dev-tools qt6-base-private-dev qt6-declarative-private-dev
qt6-svg-dev zlib1g-dev qt6-multimedia-dev qt6-quick3d-dev
qt6-shadertools-dev librtmidi-dev libusb-1.0-0-dev qml6-module-qtquick
qml6-module-qtquick-controls qml6-module-qtquick-layouts qml6-module-qtquick-dialogs
qml6-module-qtquick-window qml6-module-qtquick-templates qml6-module-qtqml-workerscript
qml6-module-qt-labs-settings qml6-module-qt-labs-folderlistmodel qml6-module-qt-labs-platform
qml6-module-qttest qml6-module-qtmultimedia qml6-module-quick3d libgl1-mesa-dri xvfb xauth jackd2
pulseaudio iproute2 util-linux clang-format-14 matchbox-window-manager x11-utils"

install_packages() {
    local missing=""
    for p in $PACKAGES; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" \
            || missing="$missing $p"
    done
    [ -z "$missing" ] && return 0
    echo "Installing:$missing"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    # jackd2 asks about real-time priority; the default answer is fine.
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $missing
}

build() {
    local sanitize="${SANITIZE:-OFF}"
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSANITIZE="$sanitize" >/dev/null
    cmake --build "$BUILD" -j "$(nproc)"
}
