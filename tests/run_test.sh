#!/bin/sh
# Runs one test in a fresh home and settings folder, headless, without sound.
tmp=$(mktemp -d "${TMPDIR:-/tmp}/corvalux-test.XXXXXX") || exit 1
mkdir -p "$tmp/home" "$tmp/config" "$tmp/data" "$tmp/cache" "$tmp/runtime"
chmod 700 "$tmp/runtime"
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data"
export XDG_CACHE_HOME="$tmp/cache" XDG_RUNTIME_DIR="$tmp/runtime"
export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software QT_FORCE_STDERR_LOGGING=1
export QT_MEDIA_BACKEND=ffmpeg
# No sound server may start by accident.
export PULSE_SERVER="unix:$tmp/no-sound-server"
# Sanitizer builds: undefined behaviour fails the test. Leak reports are off:
# Qt's unloaded plugins and the FFmpeg backend leave allocations that cannot
# be attributed, and the program's long-lived objects are never freed on purpose.
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
# ThreadSanitizer builds: a race fails the test; what Qt's own libraries do
# out of the tool's sight is suppressed, with the reason, in tsan.supp.
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=0:second_deadlock_stack=1:die_after_fork=0:suppressions=$(cd "$(dirname "$0")" && pwd)/tsan.supp}"
"$@"
rc=$?
rm -rf "$tmp"
exit $rc
