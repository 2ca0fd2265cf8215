#include "SafeFile.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>

namespace {
QMutex s_mutex;
QSet<QString> s_broken;

QString markKey(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}
} // namespace

namespace SafeFile {

void noteParsed(const QString &path, bool parsed)
{
    QMutexLocker locker(&s_mutex);
    if (parsed)
        s_broken.remove(markKey(path));
    else
        s_broken.insert(markKey(path));
}

bool isMarkedBroken(const QString &path)
{
    QMutexLocker locker(&s_mutex);
    return s_broken.contains(markKey(path));
}

QString brokenCopyName(const QString &path)
{
    return path + QLatin1String(".broken-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
}

bool keepBrokenCopy(const QString &path, QString *keptAs)
{
    if (keptAs)
        keptAs->clear();
    QMutexLocker locker(&s_mutex);
    const QString key = markKey(path);
    if (!s_broken.contains(key))
        return true;
    if (!QFileInfo::exists(path)) {
        // Nothing left to keep.
        s_broken.remove(key);
        return true;
    }

    // Two saves within one second over two breakages of the same file must
    // not lose the first copy.
    const QString base = brokenCopyName(path);
    QString copy = base;
    for (int n = 2; QFileInfo::exists(copy); ++n)
        copy = base + QLatin1Char('-') + QString::number(n);

    if (!QFile::copy(path, copy)) {
        qDebug().noquote() << "SafeFile::keepBrokenCopy : Error while copying broken file" << path;
        return false;
    }
    qDebug().noquote() << "SafeFile::keepBrokenCopy : Broken file kept as" << copy;
    s_broken.remove(key);
    if (keptAs)
        *keptAs = copy;
    return true;
}

} // namespace SafeFile
