// Holds a single-instance guard for a key, for the guard tests:
// guard_holder <key> <milliseconds>  prints "held" or "refused", then waits
// that long (or until killed) and exits normally.
#include "SingleInstanceGuard.h"

#include <QThread>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    if (argc < 3)
        return 2;
    SingleInstanceGuard guard(QString::fromLocal8Bit(argv[1]));
    const bool held = guard.tryToRun();
    std::printf("%s\n", held ? "held" : "refused");
    std::fflush(stdout);
    if (held)
        QThread::msleep(std::strtoul(argv[2], nullptr, 10));
    return held ? 0 : 1;
}
