#!/usr/bin/env bash
# Runs the visualiser's picture-taking test programs as CTest runs them
# (through run_test.sh, each on a virtual X server with Mesa's software
# OpenGL), inside a network namespace of its own when run as root, and puts
# their pictures in the output folder. A program runs as its one CTest entry
# or as all of its parts, <name>_1 ... <name>_<n>, side by side, with
# STAGESCOPE_SCREENSHOTS naming a folder of its own, so that each program's
# pictures are counted. Fails when a program has no entry, when an entry
# fails, or when a program keeps no picture; the visualiser's pictures of an
# earlier run are removed first, so that none is taken for a new one.
# Usage: stagescope_screenshots.sh <build folder> <output folder> <test>...
set -eu
if [ $# -lt 3 ]; then
    echo "Usage: stagescope_screenshots.sh <build folder> <output folder> <test>..." >&2
    exit 2
fi
build=$(cd "$1" && pwd)
mkdir -p "$2"
output=$(cd "$2" && pwd)
shift 2
if [ "$(id -u)" -eq 0 ] && [ -z "${STAGESCOPE_SCREENSHOTS_PRIVATE_NETWORK:-}" ]; then
    exec unshare -n env STAGESCOPE_SCREENSHOTS_PRIVATE_NETWORK=1 \
        sh -c 'ip link set lo up && exec "$0" "$@"' "$0" "$build" "$output" "$@"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/stagescope-shots.XXXXXX")
trap 'rm -rf "$work"' EXIT
rm -f "$output"/stagescope-*.png
jobs=${CTEST_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 4)}
total=0
summary=""
for program in "$@"; do
    regex="^${program}(_[0-9]+)?\$"
    entries=$(cd "$build" && ctest -N -R "$regex" | sed -n 's/^Total Tests: *//p')
    if [ "${entries:-0}" -eq 0 ]; then
        echo "stagescope_screenshots.sh: CTest has no entry of $program" >&2
        exit 1
    fi
    folder="$work/$program"
    mkdir -p "$folder"
    echo "$program: $entries entries"
    if ! (cd "$build" && STAGESCOPE_SCREENSHOTS="$folder" \
        ctest -R "$regex" -j "$jobs" --output-on-failure); then
        echo "stagescope_screenshots.sh: $program failed" >&2
        exit 1
    fi
    count=0
    for picture in "$folder"/*.png; do
        [ -e "$picture" ] || continue
        name=$(basename "$picture")
        if [ -e "$output/$name" ]; then
            echo "stagescope_screenshots.sh: $name is kept by two programs" >&2
            exit 1
        fi
        cp "$picture" "$output/$name"
        count=$((count + 1))
    done
    if [ $count -eq 0 ]; then
        echo "stagescope_screenshots.sh: $program kept no picture" >&2
        exit 1
    fi
    total=$((total + count))
    summary="$summary $program $count,"
done
echo "Stagescope's pictures:${summary%,}"
echo "$total of Stagescope's pictures written to $output"
