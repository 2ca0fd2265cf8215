#!/bin/sh
# Runs the visualiser's picture-taking test programs as CTest runs them
# (through run_test.sh, each on a virtual X server with Mesa's software
# OpenGL), inside a network namespace of its own when run as root, with
# STAGESCOPE_SCREENSHOTS naming the output folder. Names with no test are
# skipped.
# Usage: stagescope_screenshots.sh <build folder> <output folder> <test>...
set -e
build=$1
mkdir -p "$2"
output=$(cd "$2" && pwd)
shift 2
names=$(echo "$*" | tr ' ' '|')
run="cd '$build' && STAGESCOPE_SCREENSHOTS='$output' ctest -R '^($names)\$' --output-on-failure"
if [ "$(id -u)" -eq 0 ]; then
    unshare -n sh -c "ip link set lo up && $run"
else
    sh -c "$run"
fi
echo "Stagescope's pictures written to $output"
