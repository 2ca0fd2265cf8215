#include "SafeFile.h"

#include <QBuffer>
#include <QDateTime>
#include <QDebug>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <unistd.h>
#endif

namespace {
QMutex s_mutex;
QSet<QString> s_broken;

QString markKey(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

// Whether what was written is on the disk: the toolkit's own commit syncs
// too, but ignores a failure (a network or full file system may report
// only there that it dropped data). The reason when not.
bool syncToDisk(QSaveFile &file, QString *why)
{
#ifdef Q_OS_UNIX
    if (::fsync(file.handle()) == 0)
        return true;
    *why = qt_error_string(errno);
    return false;
#else
    if (file.flush())
        return true;
    *why = file.errorString();
    return false;
#endif
}
// A settings value as its text, which a value read back from the file
// matches whatever type it was set with.
QString settingsText(const QVariant &value)
{
    const int type = value.typeId();
    if (type == QMetaType::QStringList || type == QMetaType::QVariantList)
        return value.toStringList().join(QChar(0x1f));
    return value.toString();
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

bool save(const QString &path, const QByteArray &bytes, Failure *failedAt)
{
    const auto fail = [&](Failure stage, const QString &why) {
        qDebug().noquote() << "SafeFile::save :"
                           << (stage == Failure::Opening ? "cannot open" : "cannot write") << path
                           << ":" << why;
        if (failedAt)
            *failedAt = stage;
        return false;
    };
    if (failedAt)
        *failedAt = Failure::None;
    if (!keepBrokenCopy(path))
        return fail(Failure::Opening, QStringLiteral("no copy kept of the file read in part"));

    QSaveFile file(path);
    // Unbuffered: opened buffered, the toolkit's save file takes a small
    // content into memory, and its commit renames the temporary file over
    // the old one even when writing that content out failed, leaving it
    // empty or cut short. Here each write reaches the file at once, and a
    // write the disk refuses or takes only in part is seen.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(Failure::Opening, file.errorString());
    QString why;
    if (file.write(bytes) != bytes.size()) {
        why = file.error() != QFileDevice::NoError
            ? file.errorString()
            : QStringLiteral("the disk took only part of the file");
    } else {
        syncToDisk(file, &why);
    }
    if (!why.isEmpty()) {
        // The temporary file goes; the old one was never touched.
        file.cancelWriting();
        return fail(Failure::Writing, why);
    }
    if (!file.commit())
        return fail(Failure::Writing, file.errorString());
    noteParsed(path, true);
    return true;
}

bool save(const QString &path, const std::function<bool(QIODevice &)> &write, Failure *failedAt)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!write(buffer)) {
        qDebug().noquote() << "SafeFile::save : the content of" << path << "could not be made";
        if (failedAt)
            *failedAt = Failure::Writing;
        return false;
    }
    buffer.close();
    return save(path, bytes, failedAt);
}

bool saveSettings(
    const QString &path, const std::function<bool(QSettings &)> &set, Failure *failedAt)
{
    const auto fail = [&](Failure stage, const char *why) {
        qDebug().noquote() << "SafeFile::saveSettings :" << path << ":" << why;
        if (failedAt)
            *failedAt = stage;
        return false;
    };
    QTemporaryDir folder;
    if (!folder.isValid())
        return fail(Failure::Opening, "no folder for the new settings");
    const QString work = folder.filePath(QStringLiteral("settings.ini"));
    QFile old(path);
    if (old.exists()) {
        if (!old.open(QIODevice::ReadOnly))
            return fail(Failure::Opening, "the settings cannot be read");
        if (!save(work, old.readAll()))
            return fail(Failure::Opening, "no copy of the settings could be made");
    }

    QStringList keys;
    QVariantList values;
    {
        QSettings settings(work, QSettings::IniFormat);
        if (!set(settings))
            return fail(Failure::Writing, "the settings could not be made");
        settings.sync();
        // A format error is the reading's, of lines the rewrite drops.
        if (settings.status() == QSettings::AccessError)
            return fail(Failure::Writing, "the settings could not be written");
        keys = settings.allKeys();
        for (const QString &key : std::as_const(keys))
            values << settings.value(key);
    }
    // The settings object writes with the same buffered save: what it wrote
    // may be empty or cut short with no error told. Read back under another
    // name, since the settings objects of a process share what they read of
    // a file they wrote.
    QFile made(work);
    if (!made.open(QIODevice::ReadOnly))
        return fail(Failure::Writing, "the settings written cannot be read");
    const QByteArray bytes = made.readAll();
    const QString check = folder.filePath(QStringLiteral("check.ini"));
    if (!save(check, bytes))
        return fail(Failure::Writing, "the settings written cannot be read back");
    const QSettings written(check, QSettings::IniFormat);
    bool whole = written.status() == QSettings::NoError && written.allKeys() == keys;
    for (int i = 0; whole && i < keys.size(); ++i)
        whole = settingsText(written.value(keys.at(i))) == settingsText(values.at(i));
    if (!whole)
        return fail(Failure::Writing, "the settings written could not be read back whole");
    return save(path, bytes, failedAt);
}

bool saveDocument(const QString &path, const QDomDocument &document, Failure *failedAt)
{
    return save(
        path,
        [&document](QIODevice &device) {
            QTextStream stream(&device);
            document.save(stream, 2);
            stream.flush();
            return stream.status() == QTextStream::Ok;
        },
        failedAt);
}

} // namespace SafeFile
