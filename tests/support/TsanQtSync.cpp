// Linked into the tests only in ThreadSanitizer builds. Qt's libraries are
// not built with the tool, so it cannot see what orders threads inside them:
// the locks whose work is done there (QMutex is annotated in its header,
// these are not) and the queue that carries calls and signals from a worker
// to the GUI thread. Every section they order would be reported as a race.
// The calls our code makes are routed through these definitions, which tell
// the tool and then call Qt's own function.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QReadWriteLock>
#include <QRecursiveMutex>
#include <QThread>

#include <sanitizer/tsan_interface.h>

// In the tool's run-time library, not in every version of its header.
extern "C" void __tsan_ignore_thread_begin(void);
extern "C" void __tsan_ignore_thread_end(void);

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace {
template <typename Function> Function qtFunction(const char *symbol)
{
    void *address = dlsym(RTLD_NEXT, symbol);
    if (!address) {
        std::fprintf(stderr, "TsanQtSync: %s not found\n", symbol);
        std::abort();
    }
    return reinterpret_cast<Function>(address);
}

// The read-write locks this thread holds and whether for reading: unlock()
// does not say which it releases, the tool must know.
thread_local std::vector<std::pair<const void *, bool>> heldLocks;

unsigned readFlag(bool read)
{
    return read ? __tsan_mutex_read_lock : 0;
}

using LockFunction = void (*)(QReadWriteLock *);
using TryFunction = bool (*)(QReadWriteLock *);
using TimedTryFunction = bool (*)(QReadWriteLock *, int);

void lockRw(QReadWriteLock *lock, bool read, LockFunction function)
{
    __tsan_mutex_pre_lock(lock, readFlag(read));
    function(lock);
    __tsan_mutex_post_lock(lock, readFlag(read), 0);
    heldLocks.emplace_back(lock, read);
}

template <typename Call> bool tryLockRw(QReadWriteLock *lock, bool read, Call call)
{
    const unsigned flags = readFlag(read) | __tsan_mutex_try_lock;
    __tsan_mutex_pre_lock(lock, flags);
    const bool locked = call();
    __tsan_mutex_post_lock(lock, locked ? flags : flags | __tsan_mutex_try_lock_failed, 0);
    if (locked)
        heldLocks.emplace_back(lock, read);
    return locked;
}
} // namespace

void QReadWriteLock::lockForRead()
{
    static const auto function = qtFunction<LockFunction>("_ZN14QReadWriteLock11lockForReadEv");
    lockRw(this, true, function);
}

void QReadWriteLock::lockForWrite()
{
    static const auto function = qtFunction<LockFunction>("_ZN14QReadWriteLock12lockForWriteEv");
    lockRw(this, false, function);
}

bool QReadWriteLock::tryLockForRead()
{
    static const auto function = qtFunction<TryFunction>("_ZN14QReadWriteLock14tryLockForReadEv");
    return tryLockRw(this, true, [this] { return function(this); });
}

bool QReadWriteLock::tryLockForRead(int timeout)
{
    static const auto function
        = qtFunction<TimedTryFunction>("_ZN14QReadWriteLock14tryLockForReadEi");
    return tryLockRw(this, true, [this, timeout] { return function(this, timeout); });
}

bool QReadWriteLock::tryLockForWrite()
{
    static const auto function = qtFunction<TryFunction>("_ZN14QReadWriteLock15tryLockForWriteEv");
    return tryLockRw(this, false, [this] { return function(this); });
}

bool QReadWriteLock::tryLockForWrite(int timeout)
{
    static const auto function
        = qtFunction<TimedTryFunction>("_ZN14QReadWriteLock15tryLockForWriteEi");
    return tryLockRw(this, false, [this, timeout] { return function(this, timeout); });
}

void QReadWriteLock::unlock()
{
    static const auto function = qtFunction<LockFunction>("_ZN14QReadWriteLock6unlockEv");
    bool read = false;
    for (auto it = heldLocks.rbegin(); it != heldLocks.rend(); ++it) {
        if (it->first == this) {
            read = it->second;
            heldLocks.erase(std::next(it).base());
            break;
        }
    }
    __tsan_mutex_pre_unlock(this, readFlag(read));
    function(this);
    __tsan_mutex_post_unlock(this, readFlag(read));
}

bool QRecursiveMutex::tryLock(int timeout)
{
    using Function = bool (*)(QRecursiveMutex *, int);
    static const auto function = qtFunction<Function>("_ZN15QRecursiveMutex7tryLockEi");
    // A blocking lock() comes here with a negative timeout.
    const unsigned flags
        = __tsan_mutex_write_reentrant | (timeout < 0 ? 0u : unsigned(__tsan_mutex_try_lock));
    __tsan_mutex_pre_lock(this, flags);
    const bool locked = function(this, timeout);
    __tsan_mutex_post_lock(this, locked ? flags : flags | __tsan_mutex_try_lock_failed, 0);
    return locked;
}

void QRecursiveMutex::unlock() noexcept
{
    using Function = void (*)(QRecursiveMutex *);
    static const auto function = qtFunction<Function>("_ZN15QRecursiveMutex6unlockEv");
    __tsan_mutex_pre_unlock(this, 0);
    function(this);
    __tsan_mutex_post_unlock(this, 0);
}

// ---- calls and signals posted to the GUI thread ----
// Whatever a thread did before it posts happens before the GUI thread
// handles any event after that; one address stands for every queue, which
// orders a little more than Qt does and never less.

namespace {
char postedEvents;

class PostedEventsAcquirer : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *) override
    {
        __tsan_acquire(&postedEvents);
        return false;
    }
};

void installAcquirer()
{
    // Application filters see every event of the GUI thread's objects.
    qApp->installEventFilter(new PostedEventsAcquirer);
}
} // namespace
Q_COREAPP_STARTUP_FUNCTION(installAcquirer)

// A queued call is appended to the receiving thread's queue under a lock
// inside Qt; two threads posting to one queue would be reported as a race
// on it. Our queued calls take this lock of ours around Qt's, which the
// tool sees: nothing runs inside but the posting, so it orders nothing
// else. A blocking call waits for the receiver, which may post in turn: it
// goes without.
namespace {
std::mutex postingLock;

bool posts(const QObject *object, Qt::ConnectionType type)
{
    return type == Qt::QueuedConnection
        || (type == Qt::AutoConnection && object && object->thread() != QThread::currentThread());
}
} // namespace

bool QMetaObject::invokeMethodImpl(
    QObject *object, QtPrivate::QSlotObjectBase *slot, Qt::ConnectionType type, void *ret)
{
    using Function = bool (*)(QObject *, QtPrivate::QSlotObjectBase *, Qt::ConnectionType, void *);
    static const auto function = qtFunction<Function>(
        "_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14"
        "ConnectionTypeEPv");
    __tsan_release(&postedEvents);
    if (!posts(object, type))
        return function(object, slot, type, ret);
    std::lock_guard<std::mutex> posting(postingLock);
    return function(object, slot, type, ret);
}

// The same for a call named by its method.
bool QMetaObject::invokeMethod(QObject *object, const char *member, Qt::ConnectionType type,
    QGenericReturnArgument ret, QGenericArgument val0, QGenericArgument val1, QGenericArgument val2,
    QGenericArgument val3, QGenericArgument val4, QGenericArgument val5, QGenericArgument val6,
    QGenericArgument val7, QGenericArgument val8, QGenericArgument val9)
{
    using Function = bool (*)(QObject *, const char *, Qt::ConnectionType, QGenericReturnArgument,
        QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument,
        QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument);
    static const auto function = qtFunction<Function>(
        "_ZN11QMetaObject12invokeMethodEP7QObjectPKcN2Qt14ConnectionTypeE22QGenericReturnArgument"
        "16QGenericArgumentS7_S7_S7_S7_S7_S7_S7_S7_S7_");
    __tsan_release(&postedEvents);
    const auto call = [&] {
        return function(
            object, member, type, ret, val0, val1, val2, val3, val4, val5, val6, val7, val8, val9);
    };
    if (!posts(object, type))
        return call();
    std::lock_guard<std::mutex> posting(postingLock);
    return call();
}

void QMetaObject::activate(QObject *sender, const QMetaObject *meta, int index, void **argv)
{
    using Function = void (*)(QObject *, const QMetaObject *, int, void **);
    static const auto function
        = qtFunction<Function>("_ZN11QMetaObject8activateEP7QObjectPKS_iPPv");
    __tsan_release(&postedEvents);
    function(sender, meta, index, argv);
}

// ---- Qt's own threads ----
// Qt's libraries start threads for their own work, which only their code
// touches: QtTest's watchdog, Qt Network's system proxy lookup and the QML
// type loader. Each one's last step signals its QThread's wait condition,
// which Qt frees once wait() has returned: wait() orders the two inside
// Qt, out of the tool's sight, as it does for what these threads allocate
// and their owners free. The accesses of exactly these threads, known by
// the library that starts them and their name, are not checked; they are
// told so as they start, which leaves every other thread's teardown, ours
// included, in view. The tool wants the ignore ended before a thread is
// gone: a thread-local object ends it on the way out, after Qt's last step.

namespace {
bool isQtOwnThread(const QThread *thread, const void *caller)
{
    Dl_info info;
    if (dladdr(caller, &info) == 0 || !info.dli_fname)
        return false;
    // Named as Qt names the system thread: by the object, else by its class.
    const QString name = thread->objectName().isEmpty()
        ? QString::fromLatin1(thread->metaObject()->className())
        : thread->objectName();
    const char *library = info.dli_fname;
    return (std::strstr(library, "libQt6Test.so") && name == QLatin1String("QtTest Watchdog"))
        || (std::strstr(library, "libQt6Network.so") && name == QLatin1String("QLibProxyWrapper"))
        || (std::strstr(library, "libQt6Qml.so") && name == QLatin1String("QQmlThread"));
}

struct IgnoredUntilExit
{
    IgnoredUntilExit() { __tsan_ignore_thread_begin(); }
    ~IgnoredUntilExit() { __tsan_ignore_thread_end(); }
};
} // namespace

void QThread::start(Priority priority)
{
    using Function = void (*)(QThread *, Priority);
    static const auto function = qtFunction<Function>("_ZN7QThread5startENS_8PriorityE");
    if (isQtOwnThread(this, __builtin_return_address(0))) {
        QObject::connect(
            this, &QThread::started, this, [] { thread_local IgnoredUntilExit ignored; },
            Qt::DirectConnection);
    }
    function(this, priority);
}
