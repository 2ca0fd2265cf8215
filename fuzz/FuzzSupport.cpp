/*
 * Holds what the fuzz targets share in one process: setUp makes the application object once, drops
 * every log message but fatal ones, and makes the temporary folder that folder() returns, removed
 * at exit. writeFile and reads shape each input, and fail ends the run. setUp must run before
 * folder(), which dereferences the folder pointer without a check.
 */
#include "FuzzSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {
std::unique_ptr<QTemporaryDir> s_folder;

void quiet(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Warnings from readers fed broken input are dropped; a fatal one is printed, then aborts,
    // which ends the run as a crash.
    if (type != QtFatalMsg)
        return;
    std::fprintf(stderr, "%s\n", qPrintable(message));
    std::abort();
}
} // namespace

namespace Fuzz {

void setUp(int *argc, char ***argv)
{
    // A later call keeps the existing application and folder.
    if (QCoreApplication::instance())
        return;
    qInstallMessageHandler(quiet);
    QCoreApplication::setApplicationName(QStringLiteral("Corvalux"));
    QCoreApplication::setOrganizationName(QStringLiteral("ORVANE"));
    // Lives as long as the process: the readers' event loops need it.
    new QCoreApplication(*argc, *argv);
    s_folder = std::make_unique<QTemporaryDir>();
    if (!s_folder->isValid())
        qFatal("Cannot make a temporary folder");
    // Destroying the QTemporaryDir at exit removes the folder.
    std::atexit([] { s_folder.reset(); });
}

QString folder()
{
    return s_folder->path() + QLatin1Char('/');
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("Cannot write %s", qPrintable(path));
}

QList<QByteArray> reads(const uint8_t *data, size_t size)
{
    return bytes(data, size).split(char(0xFF));
}

void fail(const char *condition, const char *file, int line)
{
    std::fprintf(stderr, "%s:%d: expectation failed: %s\n", file, line, condition);
    std::abort();
}

} // namespace Fuzz
