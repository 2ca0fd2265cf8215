// The placements of a show's fixtures: "fixtures.xml" in the show's save
// folder (not the controller's patch file of that name one folder up), and
// the older line-based placements file, which is read but never written.

#include "FileManager.h"
#include "FixturePlacements.h"
#include "SceneTexts.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QStringConverter>
#include <QTextStream>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace stagescope {

using namespace scenetexts;

namespace {

// The files keep the depth axis the other way round: negated on writing and
// again on reading.
QVector3D flipDepth(const QVector3D &position)
{
    return QVector3D(position.x(), position.y(), -position.z());
}

} // namespace

void FileManager::openAppareils(const QString &name, FixturePlacements *lighting)
{
    // With no save folder the names alone would point into the working folder.
    if (pathSave.isEmpty())
        return;
    const QString xmlPath = pathSave + name + QLatin1String(".xml");
    const QString iniPath = pathSave + name + QLatin1String(".ini");
    if (QFileInfo::exists(xmlPath)) {
        readFixturesXml(xmlPath, lighting);
        noteUnread(xmlPath);
    } else if (QFileInfo::exists(iniPath)) {
        readFixturesIni(iniPath, lighting);
    }
}

bool FileManager::saveAppareils(const QString &fileName, FixturePlacements *lighting)
{
    if (pathSave.isEmpty())
        return false;
    if (!keepBrokenOriginal(pathSave + fileName))
        return false;
    return writeXmlFile(
        pathSave + fileName, " error open save appareils : ", [&](QXmlStreamWriter &xml) {
            xml.writeStartElement(QStringLiteral("Patch"));
            const auto &placements = lighting->placements();
            const size_t written
                = std::min(size_t(std::max(lighting->getNbLights(), 0)), placements.size());
            for (size_t i = 0; i < written; ++i) {
                const FixtureRecord &record = *placements[i];
                xml.writeEmptyElement(QStringLiteral("Object"));
                xml.writeAttribute(QStringLiteral("Id"), record.id());
                xml.writeAttribute(QStringLiteral("Name"), record.name());
                xml.writeAttribute(
                    QStringLiteral("Position"), vectorText(flipDepth(record.position())));
                xml.writeAttribute(QStringLiteral("Rotation"), vectorText(record.rotation()));
                xml.writeAttribute(QStringLiteral("Scale"), vectorText(record.scale()));
                xml.writeAttribute(QStringLiteral("Color"), colorText(record.color()));
            }
            xml.writeEndElement();
        });
}

void FileManager::readFixturesXml(const QString &filePath, FixturePlacements *lighting)
{
    readXmlFile(filePath, "Stagescope II:  Cannot read file", [&](QXmlStreamReader &xml) {
        while (!xml.atEnd()) {
            if (!xml.readNextStartElement())
                continue;
            if (xml.name() == QLatin1String("Patch")) {
                while (xml.readNextStartElement()) {
                    if (xml.name() == QLatin1String("Object")) {
                        const QXmlStreamAttributes attributes = xml.attributes();
                        const auto text = [&](const char *name) {
                            return attributes.value(QLatin1String(name)).toString();
                        };
                        const auto vector = [&](const char *name) {
                            return readVector(text(name), QLatin1Char('|')).value_or(QVector3D());
                        };
                        // A second placement of an id is ignored by the placements.
                        lighting->addFixtureRecord(text("Id"), text("Name"),
                            flipDepth(vector("Position")), vector("Rotation"), vector("Scale"),
                            readColor(text("Color"), QLatin1Char('|')).value_or(QColor()));
                    }
                    // Steps past the end of an empty element.
                    xml.readNext();
                }
            }
            xml.readNext();
        }
    });
}

void FileManager::readFixturesIni(const QString &filePath, FixturePlacements *lighting)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);

    // Never reset between fixtures: a fixture that leaves out a key takes the
    // value of the fixture before it.
    QString name;
    QVector3D position;
    QVector3D rotation;
    QVector3D scale;
    QColor color;

    // The first line is a header of no use.
    in.readLine();
    QString line;
    while (in.readLineInto(&line)) {
        const QStringList parts = line.split(QStringLiteral(" = "), Qt::KeepEmptyParts);
        if (parts.size() == 1) {
            if (!line.isEmpty())
                name = QString(line).remove(QLatin1Char('[')).remove(QLatin1Char(']'));
            continue;
        }

        const QString &key = parts.at(0);
        const QString &value = parts.at(1);
        if (key == QLatin1String("Object")) {
            // The model type: the controller's patch says it better.
        } else if (key == QLatin1String("Position")) {
            if (const auto xyz = readVector(value, QLatin1Char(',')))
                position = flipDepth(*xyz);
        } else if (key == QLatin1String("Orientation")) {
            if (const auto xyz = readVector(value, QLatin1Char(',')))
                rotation = *xyz;
        } else if (key == QLatin1String("Scale")) {
            if (const auto xyz = readVector(value, QLatin1Char(',')))
                scale = *xyz;
        } else if (key == QLatin1String("Color")) {
            if (const auto rgb = readColor(value, QLatin1Char(',')))
                color = *rgb;
            // The colour closes a fixture. The file knows no ids, so every
            // fixture comes with the same empty one and only the first is kept.
            lighting->addFixtureRecord(QString(), name, position, rotation, scale, color);
        } else {
            qDebug() << " rien de connu";
        }
    }
}

} // namespace stagescope
