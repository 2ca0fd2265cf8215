/*
 * Lets one process per key run: the running instance creates an 8-byte shared memory segment named
 * by a hash of the key, and others test for it by attaching. Every attach, create and detach
 * happens with a system semaphore held, so processes take turns.
 */
#include "SingleInstanceGuard.h"

#include <QCryptographicHash>

QString SingleInstanceGuard::generateKeyHash(const QString key, const QString suffix)
{
    QByteArray data = key.toUtf8();
    data.append(suffix.toUtf8());
    // SHA-1 as 40 hex digits gives a fixed-length, plain name for any key.
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex());
}

SingleInstanceGuard::SingleInstanceGuard(const QString key)
    : key(key)
    , memLockKey(generateKeyHash(key, "_memLockKey"))
    , sharedmemKey(generateKeyHash(key, "_sharedmemKey"))
    , sharedMem(sharedmemKey)
    , memLock(memLockKey, 1, QSystemSemaphore::Open)
{
    // A segment outlives a crashed process here: attaching and detaching once
    // removes it when nobody else is attached.
    memLock.acquire();
    {
        QSharedMemory fix(sharedmemKey);
        fix.attach();
    }
    memLock.release();
}

SingleInstanceGuard::~SingleInstanceGuard()
{
    release();
}

bool SingleInstanceGuard::isAnotherRunning()
{
    // This process holds the segment itself, so no other can.
    if (sharedMem.isAttached())
        return false;

    memLock.acquire();
    const bool isRunning = sharedMem.attach();
    // The test only attaches; detaching at once leaves the segment to its creator.
    if (isRunning)
        sharedMem.detach();
    memLock.release();

    return isRunning;
}

bool SingleInstanceGuard::tryToRun()
{
    if (isAnotherRunning())
        return false;

    memLock.acquire();
    // Fails when another process created the segment between the locked test and this step.
    const bool result = sharedMem.create(8);
    memLock.release();
    if (!result) {
        release();
        return false;
    }
    return true;
}

void SingleInstanceGuard::release()
{
    memLock.acquire();
    if (sharedMem.isAttached())
        sharedMem.detach();
    memLock.release();
}
