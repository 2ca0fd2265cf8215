#include "QuitSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QtDebug>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The write end is used from the signal handler: a plain int, set before
// the handlers are.
int s_fds[2] = {-1, -1};

void onSignal(int signal)
{
    const int saved = errno;
    const char byte = char(signal);
    // Non-blocking: a full socket means a quit is already pending.
    [[maybe_unused]] const ssize_t written = ::write(s_fds[0], &byte, 1);
    errno = saved;
}

bool setHandler(int signal)
{
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // The handler is good for one signal of each kind: a second Ctrl-C while
    // the quit hangs takes the default action and ends the process.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    return ::sigaction(signal, &action, nullptr) == 0;
}

} // namespace

namespace QuitSignals {

bool install(std::function<void()> quit)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || s_fds[0] != -1)
        return false;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, s_fds) != 0) {
        qWarning("QuitSignals::install : %s", strerror(errno));
        return false;
    }
    ::fcntl(s_fds[0], F_SETFL, ::fcntl(s_fds[0], F_GETFL) | O_NONBLOCK);
    ::fcntl(s_fds[1], F_SETFL, ::fcntl(s_fds[1], F_GETFL) | O_NONBLOCK);

    auto *notifier = new QSocketNotifier(s_fds[1], QSocketNotifier::Read, application);
    QObject::connect(notifier, &QSocketNotifier::activated, application,
        [quit = std::move(quit), done = false]() mutable {
            // Drained every time, so that the notifier stays quiet.
            char bytes[16];
            while (::read(s_fds[1], bytes, sizeof bytes) > 0) { }
            if (done)
                return;
            done = true;
            if (quit)
                quit();
            else
                QCoreApplication::exit(0);
        });

    if (!setHandler(SIGINT) || !setHandler(SIGTERM)) {
        qWarning("QuitSignals::install : %s", strerror(errno));
        return false;
    }
    return true;
}

} // namespace QuitSignals
