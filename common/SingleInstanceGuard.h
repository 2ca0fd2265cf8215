#pragma once

#include <QSharedMemory>
#include <QString>
#include <QSystemSemaphore>

// Lets only one process per key run: a running instance holds a small shared
// memory segment, and a system semaphore serialises the test between processes.
class SingleInstanceGuard
{
public:
    explicit SingleInstanceGuard(const QString key);
    ~SingleInstanceGuard();

    SingleInstanceGuard(const SingleInstanceGuard &) = delete;
    SingleInstanceGuard &operator=(const SingleInstanceGuard &) = delete;

    bool isAnotherRunning();
    bool tryToRun();
    void release();

    static QString generateKeyHash(const QString key, const QString suffix);

private:
    const QString key;
    const QString memLockKey;
    const QString sharedmemKey;

    QSharedMemory sharedMem;
    QSystemSemaphore memLock;
};
