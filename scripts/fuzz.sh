#!/usr/bin/env bash
# Runs one fuzz target for a while:
#
#   scripts/fuzz.sh TARGET SECONDS      (TARGET as in fuzz/corpus/TARGET/)
#
# Installs clang and libFuzzer when missing, builds the fuzz targets with
# FUZZ=ON into build-fuzz/, then fuzzes the reader from its seed corpus.
# Inputs it finds worth keeping go to build-fuzz/corpus/TARGET/; an input
# that crashes, hangs over 10 s or takes over 2 GB goes to
# build-fuzz/findings/TARGET/: once the reader is mended, copy it into
# fuzz/corpus/TARGET/ so that the test suite runs it from then on.
source "$(dirname "$0")/common.sh"

usage="usage: scripts/fuzz.sh TARGET SECONDS"
target="${1:?$usage}"
seconds="${2:?$usage}"
seeds="$ROOT/fuzz/corpus/$target"
[ -d "$seeds" ] || { echo "No corpus folder $seeds" >&2; exit 2; }

PACKAGES="$PACKAGES clang-14 libfuzzer-14-dev"
install_packages

FUZZ_BUILD="$ROOT/build-fuzz"
mkdir -p "$FUZZ_BUILD"
# Several targets may be started at once: one build at a time.
flock "$FUZZ_BUILD/.build-lock" sh -c "
    cmake -S '$ROOT' -B '$FUZZ_BUILD' -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DFUZZ=ON \
        -DBUILD_TESTS=OFF -DBUILD_BENCHMARKS=OFF >/dev/null &&
    cmake --build '$FUZZ_BUILD' --target 'fuzz_$target'"

corpus="$FUZZ_BUILD/corpus/$target"
findings="$FUZZ_BUILD/findings/$target"
home="$FUZZ_BUILD/home/$target"
mkdir -p "$corpus" "$findings" "$home/config" "$home/cache" "$home/runtime"
chmod 700 "$home/runtime"
# The readers run as in the tests: headless, no sound server, a home of
# their own. Leak reports stay off, as for the test run; undefined
# behaviour is a finding.
export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache"
export XDG_RUNTIME_DIR="$home/runtime" QT_QPA_PLATFORM=offscreen QT_MEDIA_BACKEND=ffmpeg
export PULSE_SERVER="unix:$home/no-sound-server"
# The readers' files go to memory where it can: a save's sync to disk would
# slow every run down.
[ -w /dev/shm ] && export TMPDIR=/dev/shm
export ASAN_OPTIONS="detect_leaks=0" UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
exec "$FUZZ_BUILD/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -detect_leaks=0 -print_final_stats=1 \
    -artifact_prefix="$findings/" "$corpus" "$seeds"
