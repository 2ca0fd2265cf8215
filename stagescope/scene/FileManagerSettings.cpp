// The show's stage and display settings: "Stagescope.ini" in the show's save
// folder, and the two older forms that can still be read.

#include "FileManager.h"
#include "NestingDepth.h"
#include "SafeFile.h"
#include "SceneInfo.h"
#include "SceneTexts.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTextStream>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <climits>
#include <cmath>

namespace stagescope {

namespace {

// The wall groups of the settings file, in file order, with the wall each
// one feeds.
struct WallGroup
{
    const char *name;
    int wall;
};
const WallGroup wallGroups[]
    = {{"Ground", SceneInfo::Sol}, {"Roof", SceneInfo::Plafond}, {"Back", SceneInfo::Fond},
        {"Front", SceneInfo::Face}, {"Left", SceneInfo::Gauche}, {"Right", SceneInfo::Droite}};

// Conversions of the file's texts: anything that is not a number reads as 0,
// and so does a number that is undefined or does not fit a float, which
// would blacken the whole view and be written back at every save.
int toInt(const QString &text)
{
    return text.toInt();
}

float toFloat(const QString &text)
{
    return scenetexts::readNumber(text);
}

bool toBool(const QString &text)
{
    return !(text.isEmpty() || text == QLatin1String("0")
        || text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
}

QString number(float value)
{
    return QString::number(value, 'g', 6);
}

QString sizeText(const QVector3D &size)
{
    return number(size.x()) + QLatin1Char('|') + number(size.y()) + QLatin1Char('|')
        + number(size.z());
}

// Values kept to hundredths are written × 100. A hand-edited value may be
// far out of range: clamp before rounding, since rounding past the int
// range is undefined.
int hundredths(float value)
{
    const float scaled = value * 100.0f;
    if (std::isnan(scaled))
        return 0;
    if (scaled >= float(INT_MAX))
        return INT_MAX;
    if (scaled <= float(INT_MIN))
        return INT_MIN;
    return int(std::lround(scaled));
}

float fromHundredths(const QString &text)
{
    return float(toInt(text)) * 0.01f;
}

// Whether the settings object read every line of the file. It reports a
// broken section header, but skips a line without "=" silently; either way
// the rewrite would drop what it did not read.
bool readWhole(const QSettings &settings, const QString &path)
{
    if (settings.status() == QSettings::FormatError)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    // An editor saving "UTF-8 with BOM" starts the file with the mark, which
    // the settings object skips.
    if (file.peek(3) == "\xEF\xBB\xBF")
        file.skip(3);
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        const bool keyOrSection = line.contains('=') || line.startsWith('[');
        const bool comment = line.startsWith(';') || line.startsWith('#');
        if (!line.isEmpty() && !keyOrSection && !comment)
            return false;
    }
    return true;
}

QString readText(const QSettings &settings, const QString &key, const QString &fallback)
{
    return settings.value(key, fallback).toString();
}

} // namespace

void FileManager::openScene(const QString &name, SceneInfo *info)
{
    const QString path = pathSave + name + QLatin1String(".ini");
    // With no save folder the name alone would point into the working folder.
    if (!pathSave.isEmpty() && QFileInfo(path).isFile()) {
        openSceneSettings(path, info);
        noteUnread(path);
        return;
    }
    qDebug().noquote().nospace() << "Stagescope II:  no file : " << path;
    setSceneDefaults(info);
}

void FileManager::openSceneSettings(const QString &path, SceneInfo *info)
{
    QSettings settings(path, QSettings::IniFormat);
    // What parsed is used; the first save over a file that did not parse
    // keeps the original beside it.
    SafeFile::noteParsed(path, readWhole(settings, path));

    const bool fpsHigh = toBool(readText(settings, QStringLiteral("Settings/FpsHigh"), "1"));
    const bool showFps = toBool(readText(settings, QStringLiteral("Settings/ShowFps"), "1"));
    // Read for the record's sake; the renderer has no anti-aliasing choice.
    toBool(readText(settings, QStringLiteral("Settings/AntiAliasing"), "1"));
    const float beamIntensity
        = fromHundredths(readText(settings, QStringLiteral("Settings/BeamIntensity"), "50"));
    const float beamLength
        = fromHundredths(readText(settings, QStringLiteral("Settings/BeamLength"), "1000"));
    const int alwaysTop = toInt(readText(settings, QStringLiteral("Settings/AlwaysOnTop"), "1"));
    const int quality = toInt(readText(settings, QStringLiteral("Settings/Quality"), "1"));
    const int mode = toInt(readText(settings, QStringLiteral("Settings/EditMode"), "1"));
    info->setFpsHigh(fpsHigh);
    info->setShowFps(showFps);
    info->setIntensiteG(beamIntensity);
    info->setLongueur(beamLength);
    info->setAlwaysTop(alwaysTop);
    info->setQuality(quality);
    info->setMode(mode);

    const QString defaultSize = QStringLiteral("8|6|8");
    QStringList size = readText(settings, QStringLiteral("Scene/Size"), defaultSize)
                           .split(QLatin1Char('|'), Qt::KeepEmptyParts);
    // A size short of a component cannot be read: the key's default stands in.
    if (size.size() < 3)
        size = defaultSize.split(QLatin1Char('|'));
    info->setSize(QVector3D(toFloat(size.at(0)), toFloat(size.at(1)), toFloat(size.at(2))));
    info->setIntensity(
        fromHundredths(readText(settings, QStringLiteral("Scene/AmbientLight"), "50")));
    info->setUniteMetrique(
        readText(settings, QStringLiteral("Scene/Unit"), "meters") == QLatin1String("meters"));

    for (const WallGroup &group : wallGroups) {
        const QString prefix = QLatin1String(group.name) + QLatin1Char('/');
        const QString defaultVisible
            = group.wall == SceneInfo::Sol ? QStringLiteral("1") : QStringLiteral("0");
        const bool visible = toInt(readText(settings, prefix + "Visible", defaultVisible)) != 0;
        const QString texture = readText(settings, prefix + "Texture", QString());
        const float u = toFloat(readText(settings, prefix + "UVx", "1"));
        const float v = toFloat(readText(settings, prefix + "UVy", "1"));
        info->setWallVisible(group.wall, visible);
        info->setWallTexture(group.wall, texture);
        info->setU(group.wall, u);
        info->setV(group.wall, v);
    }
}

void FileManager::setSceneDefaults(SceneInfo *info)
{
    info->setFpsHigh(true);
    info->setShowFps(true);
    info->setIntensiteG(0.6f);
    info->setLongueur(10.0f);
    info->setAlwaysTop(0);
    info->setQuality(1);
    info->setMode(1);
    info->setSize(QVector3D(20.0f, 5.0f, 10.0f));
    info->setIntensity(0.5f);
    info->setUniteMetrique(true);
    // The floor first, then the other walls in the file's order.
    for (const WallGroup &group : wallGroups) {
        info->setWallVisible(group.wall, group.wall == SceneInfo::Sol);
        info->setWallTexture(group.wall, QString());
        info->setU(group.wall, 1.0f);
        info->setV(group.wall, 1.0f);
    }
}

bool FileManager::saveSceneIni(const QString &fileName, SceneInfo *info)
{
    if (pathSave.isEmpty())
        return false;

    const QString path = pathSave + fileName;
    // The settings are written apart and replace the file only once they
    // are read back whole.
    const bool saved = SafeFile::saveSettings(
        path, [&](QSettings &settings) { return setSceneSettings(settings, path, info); });
    if (!saved)
        qWarning().noquote() << "Stagescope II:  cannot write" << path;
    return saved;
}

bool FileManager::setSceneSettings(QSettings &settings, const QString &path, SceneInfo *info)
{
    // The settings object keeps the keys it does not set, but drops the lines
    // it could not read: such a file is kept beside before it is replaced,
    // also when it broke after it was read.
    if (!readWhole(settings, path))
        SafeFile::noteParsed(path, false);
    if (!keepBrokenOriginal(path))
        return false;

    settings.beginGroup(QStringLiteral("Settings"));
    settings.setValue(QStringLiteral("FpsHigh"), info->getFpsHigh());
    settings.setValue(QStringLiteral("ShowFps"), info->getShowFps());
    settings.setValue(QStringLiteral("BeamIntensity"), hundredths(info->getIntensiteG()));
    settings.setValue(QStringLiteral("BeamLength"), hundredths(info->getLongueur()));
    settings.setValue(QStringLiteral("AlwaysOnTop"), info->getAlwaysTop());
    settings.setValue(QStringLiteral("Quality"), info->getQuality());
    settings.setValue(QStringLiteral("EditMode"), info->getMode());
    settings.endGroup();

    settings.beginGroup(QStringLiteral("Scene"));
    settings.setValue(QStringLiteral("Size"), sizeText(info->getSize()));
    settings.setValue(
        QStringLiteral("AmbientLight"), QString::number(hundredths(info->getIntensity())));
    settings.setValue(QStringLiteral("Unit"),
        info->getUniteMetrique() ? QStringLiteral("meters") : QStringLiteral("feet"));
    settings.endGroup();

    for (const WallGroup &group : wallGroups) {
        settings.beginGroup(QLatin1String(group.name));
        settings.setValue(QStringLiteral("Visible"),
            info->wallVisible(group.wall) ? QStringLiteral("1") : QStringLiteral("0"));
        settings.setValue(QStringLiteral("Texture"), info->wallTexture(group.wall));
        settings.setValue(QStringLiteral("UVx"), number(info->wallU(group.wall)));
        settings.setValue(QStringLiteral("UVy"), number(info->wallV(group.wall)));
        settings.endGroup();
    }

    return true;
}

void FileManager::openSceneIni(const QString &path, SceneInfo *info)
{
    qDebug().noquote().nospace() << "openSceneIni OBSOLETE " << path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    qDebug().noquote() << " open scene ok de :" << path;

    QTextStream in(&file);
    // The first line is a header of no use.
    in.readLine();
    while (!in.atEnd()) {
        const QStringList parts = in.readLine().split(QStringLiteral(" = "));
        if (parts.size() < 2)
            continue;
        const QString &key = parts.at(0);
        const QString &value = parts.at(1);

        if (key == QLatin1String("Size")) {
            const QStringList xyz = value.split(QLatin1Char(','));
            if (xyz.size() == 3)
                info->setSize(
                    QVector3D(toFloat(xyz.at(0)), toFloat(xyz.at(1)), toFloat(xyz.at(2))));
            else
                info->setSize(QVector3D(0.0f, 0.0f, 0.0f));
        } else if (key == QLatin1String("Ambient_Light")) {
            info->setIntensity(float(toInt(value)) * 0.35f);
        } else if (key.size() == 5 && key.startsWith(QLatin1String("Wall"))) {
            const QStringList fields = value.split(QLatin1Char(','));
            if (fields.size() != 4)
                continue;
            const bool visible = toInt(fields.at(0)) != 0;
            const QString &texture = fields.at(1);
            const float u = toFloat(fields.at(2));
            const float v = toFloat(fields.at(3));
            // The older form numbered its walls in an order of its own.
            switch (key.at(4).unicode()) {
            case '0':
                info->setSol(visible, u, v, texture);
                break;
            case '1':
                info->setFace(visible, u, v, texture);
                break;
            case '2':
                info->setFond(visible, u, v, texture);
                break;
            case '3':
                info->setGauche(visible, u, v, texture);
                break;
            case '4':
                info->setDroite(visible, u, v, texture);
                break;
            case '5':
                info->setPlafond(visible, u, v, texture);
                break;
            default:
                break;
            }
        }
    }
}

bool FileManager::saveScene(const QString &fileName, SceneInfo *info)
{
    if (!info->getModified() || pathSave.isEmpty())
        return false;

    const QString path = pathSave + fileName;
    qDebug().noquote() << "Stagescope II: save scene :" << path;
    // The old file stays whole unless the new one reached the disk whole.
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("Root"));

    xml.writeStartElement(QStringLiteral("Scene"));
    xml.writeAttribute(QStringLiteral("Size"), sizeText(info->getSize()));
    xml.writeAttribute(QStringLiteral("Ambient_Light"), number(info->getIntensity()));
    xml.writeAttribute(QStringLiteral("Unit"),
        info->getUniteMetrique() ? QStringLiteral("meters") : QStringLiteral("feet"));
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("Plan"));
    for (const WallGroup &group : wallGroups) {
        xml.writeStartElement(QLatin1String(group.name));
        xml.writeAttribute(QStringLiteral("Visible"),
            info->wallVisible(group.wall) ? QStringLiteral("1") : QStringLiteral("0"));
        xml.writeAttribute(QStringLiteral("Texture"), info->wallTexture(group.wall));
        xml.writeAttribute(QStringLiteral("UVx"), number(info->wallU(group.wall)));
        xml.writeAttribute(QStringLiteral("UVy"), number(info->wallV(group.wall)));
        xml.writeEndElement();
    }
    xml.writeEndElement();

    xml.writeEndElement();
    xml.writeEndDocument();
    if (xml.hasError() || !SafeFile::save(path, bytes)) {
        qDebug().noquote() << "Stagescope II: saveScene  error";
        return false;
    }
    return true;
}

void FileManager::openSceneXml(const QString &path, SceneInfo *info)
{
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    if (!opened)
        qDebug().noquote() << "Stagescope II:  Cannot read file" << file.errorString();
    qDebug().noquote() << "Stagescope II:  openSceneXml" << file.errorString();
    if (!opened)
        return;

    // Nested too deep, the file reads as one broken off where it goes too deep.
    const auto reader = NestingDepth::streamReader(file.readAll());
    QXmlStreamReader &xml = *reader;
    while (!xml.atEnd()) {
        // Every element is entered, the root among them, so "Scene" and
        // "Plan" are found wherever they stand.
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("Scene")) {
            const QXmlStreamAttributes attributes = xml.attributes();
            const QStringList size
                = attributes.value(QLatin1String("Size")).toString().split(QLatin1Char('|'));
            // A size short of a component leaves the stage as it is.
            if (size.size() >= 3)
                info->setSize(
                    QVector3D(toFloat(size.at(0)), toFloat(size.at(1)), toFloat(size.at(2))));
            info->setIntensity(
                toFloat(attributes.value(QLatin1String("Ambient_Light")).toString()));
            info->setUniteMetrique(
                attributes.value(QLatin1String("Unit")) == QLatin1String("meters"));
            xml.skipCurrentElement();
        } else if (xml.name() == QLatin1String("Plan")) {
            while (xml.readNextStartElement()) {
                int wall = -1;
                for (const WallGroup &group : wallGroups) {
                    if (xml.name() == QLatin1String(group.name))
                        wall = group.wall;
                }
                if (wall >= 0) {
                    const QXmlStreamAttributes attributes = xml.attributes();
                    info->setWallVisible(
                        wall, toInt(attributes.value(QLatin1String("Visible")).toString()) != 0);
                    info->setWallTexture(
                        wall, attributes.value(QLatin1String("Texture")).toString());
                    info->setU(wall, toFloat(attributes.value(QLatin1String("UVx")).toString()));
                    info->setV(wall, toFloat(attributes.value(QLatin1String("UVy")).toString()));
                }
                xml.skipCurrentElement();
            }
        }
    }
}

void FileManager::openFunctions(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << "Stagescope II:  Cannot read file" << file.errorString();
        return;
    }
    qDebug().noquote().nospace() << "Stagescope II:  open " << path;

    // Walked to the end and kept nowhere: the functions have no use here.
    const auto reader = NestingDepth::streamReader(file.readAll());
    QXmlStreamReader &xml = *reader;
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("Functions"))
        return;
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("Function")) {
            xml.skipCurrentElement();
            continue;
        }
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("Name")) {
                xml.readElementText();
            } else {
                // "Library" elements carry their values as attributes.
                xml.skipCurrentElement();
            }
        }
    }
}

} // namespace stagescope
