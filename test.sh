#!/usr/bin/env bash
# Installs what is missing, builds and runs every test (benchmarks are built, not run).
source "$(dirname "$0")/scripts/common.sh"
install_packages
build

cd "$BUILD"
ctest_cmd="ctest --output-on-failure -j $(nproc)"
if [ "$(id -u)" -eq 0 ] && command -v unshare >/dev/null; then
    # A private network namespace with loopback only: nothing leaves the
    # machine. A private IPC namespace too: the programs' single-instance
    # guards are the suite's own, apart from a Corvalux, a Stagescope or
    # another test run on the same machine.
    exec unshare -n -i sh -c "ip link set lo up && $ctest_cmd"
fi
exec $ctest_cmd
