// The visualiser's import, truss, stage and texture dialogs in the main
// window, over the set-up the window's markup tests share, with what these
// tests add: a library of their own, pictures to bring in, and a second
// show that takes the first show's stage settings.

#include "StagescopeStage.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>

class DialogSupport : public StageSupport
{
    Q_OBJECT

public:
    // A working folder whose object library holds the installed categories
    // and two of the test's own: "empty" without a model, and "junk" with a
    // model that is not a cipher text. Everything else of the installation
    // is reached through links. Called before start().
    Q_INVOKABLE bool useOwnLibrary()
    {
        leaveOwnLibrary();
        m_work = std::make_unique<QTemporaryDir>();
        if (!m_work->isValid())
            return false;
        const QDir installed(QDir::current().absoluteFilePath(QStringLiteral("..")));
        const QString root = m_work->path();
        QDir().mkpath(root + "/bin");
        for (const QString &entry : installed.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            if (entry != QLatin1String("Stagescope") && entry != QLatin1String("bin"))
                QFile::link(installed.filePath(entry), root + '/' + entry);
        }
        if (!linkEntries(installed.filePath("Stagescope"), root + "/Stagescope", {"elements"})
            || !linkEntries(installed.filePath("Stagescope/elements"),
                root + "/Stagescope/elements", {"objects"})
            || !linkEntries(installed.filePath("Stagescope/elements/objects"),
                root + "/Stagescope/elements/objects", {}))
            return false;
        const QString objects = root + "/Stagescope/elements/objects/";
        if (!QDir().mkpath(objects + "empty")
            || !writeFile(objects + "junk/broken.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"))
            return false;
        m_previousFolder = QDir::currentPath();
        return QDir::setCurrent(root + "/bin");
    }

    Q_INVOKABLE void leaveOwnLibrary()
    {
        if (!m_previousFolder.isEmpty())
            QDir::setCurrent(m_previousFolder);
        m_previousFolder.clear();
        m_work.reset();
    }

    // A picture of the given size in a folder outside the show, as the
    // file dialog gives it: a file address.
    Q_INVOKABLE QString makeImage(const QString &name, int width, int height)
    {
        if (!m_pictures)
            m_pictures = std::make_unique<QTemporaryDir>();
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(40, 90, 160));
        // A bright band, so that the picture is told from white on a wall.
        for (int y = 0; y < height / 3; ++y) {
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, qRgb(220, 120, 30));
        }
        const QString path = m_pictures->filePath(name);
        if (!image.save(path))
            return QString();
        return QUrl::fromLocalFile(path).toString();
    }

    // A file of the given text outside the show, as the file dialog gives
    // it; a larger size makes the rest a sparse stretch that takes no room.
    Q_INVOKABLE QString makeFile(const QString &name, const QString &content, qint64 size)
    {
        if (!m_pictures)
            m_pictures = std::make_unique<QTemporaryDir>();
        const QString path = m_pictures->filePath(name);
        QFile file(path);
        const QByteArray bytes = content.toUtf8();
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()
            || (size > bytes.size() && !file.resize(size)))
            return QString();
        return QUrl::fromLocalFile(path).toString();
    }

    // The size of a stored picture; (-1, -1) when it cannot be read.
    Q_INVOKABLE QSize imageSize(const QString &path) const
    {
        const QImage image(path);
        return image.isNull() ? QSize(-1, -1) : image.size();
    }

    Q_INVOKABLE QColor imageColor(const QString &path, int x, int y) const
    {
        return QImage(path).pixelColor(x, y);
    }

    // The controller changes to a new show of its own, without fixtures,
    // whose stage settings file is a copy of the current show's.
    Q_INVOKABLE bool changeShowWithSameStage(const QString &name)
    {
        AppForm *form = m_app->appForm();
        const QString settings = m_scene->getPathSave() + QStringLiteral("Stagescope.ini");
        if (!QFileInfo::exists(settings) || !form->newLightShow(name))
            return false;
        const QString target = m_app->lightShowsPath() + name + "/Stagescope/";
        QDir().mkpath(target);
        if (!QFile::copy(settings, target + "Stagescope.ini"))
            return false;
        form->setLightShow(name);
        m_app->fixtures()->reload();
        m_app->updateNbUniverses();
        form->stagescopeChangeLightShow();
        return true;
    }

private:
    // Links every entry of from in to, but those named in own, which
    // become folders of their own.
    static bool linkEntries(const QString &from, const QString &to, const QStringList &own)
    {
        if (!QDir().mkpath(to))
            return false;
        for (const QString &entry : QDir(from).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            if (own.contains(entry))
                QDir().mkpath(to + '/' + entry);
            else if (!QFile::link(from + '/' + entry, to + '/' + entry))
                return false;
        }
        return true;
    }

    std::unique_ptr<QTemporaryDir> m_work;
    std::unique_ptr<QTemporaryDir> m_pictures;
    QString m_previousFolder;
};

class DialogSetup : public StageViewSetup
{
    Q_OBJECT

public:
    DialogSetup()
        : StageViewSetup(new DialogSupport)
    {
    }
};

QUICK_TEST_MAIN_WITH_SETUP(stagescope_dialogs, DialogSetup)

#include "tst_stagescope_dialogs.moc"
