#!/bin/sh
# Runs the screenshot files on a virtual X server (xcb, software rendering),
# inside a network namespace of its own when run as root, and writes the
# pictures to the given folder.
# Usage: screenshots.sh <tst_qml> <folder of screenshot files> <output folder>
set -e
program=$1
input=$2
output=$3
tmp=$(mktemp -d "${TMPDIR:-/tmp}/corvalux-shots.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home" "$tmp/config" "$tmp/data" "$tmp/cache" "$tmp/runtime" "$output"
chmod 700 "$tmp/runtime"
run="env HOME=$tmp/home XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data \
XDG_CACHE_HOME=$tmp/cache XDG_RUNTIME_DIR=$tmp/runtime QT_QPA_PLATFORM=xcb \
QT_QUICK_BACKEND=software QT_MEDIA_BACKEND=ffmpeg PULSE_SERVER=unix:$tmp/no-sound-server \
CORVALUX_SCREENSHOTS=$output CORVALUX_QML_FILE_HANDLER=${CORVALUX_QML_FILE_HANDLER:-auto} \
xvfb-run -a -s '-screen 0 1280x800x24' $program -input $input"
if [ "$(id -u)" -eq 0 ]; then
    unshare -n sh -c "ip link set lo up; $run"
else
    sh -c "$run"
fi
echo "Screenshots written to $output"
