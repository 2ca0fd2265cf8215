// The decor objects of a show: "objects.xml" in the show's save folder, and
// the older line-based objects file, which is read but never written.

#include "ElementManager.h"
#include "FileManager.h"
#include "SceneTexts.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QStringConverter>
#include <QTextStream>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace stagescope {

using namespace scenetexts;

// The base name only picks the line-based file; the XML file is always "objects.xml", whatever
// name is given, and when it exists the line-based file is not read at all.
void FileManager::openObj(const QString &name, ElementManager *elements)
{
    // With no save folder the names alone would point into the working folder.
    if (pathSave.isEmpty())
        return;
    const QString xmlPath = pathSave + QLatin1String("objects.xml");
    const QString iniPath = pathSave + name + QLatin1String(".ini");
    // An "objects.xml" that is there is chosen even when it is empty or
    // cannot be read.
    if (QFileInfo::exists(xmlPath)) {
        readObjectsXml(xmlPath, elements);
        // This must follow the reading: noteUnread keeps the path for keepUnreadFiles only when it
        // is marked as read in part.
        noteUnread(xmlPath);
    } else if (QFileInfo::exists(iniPath)) {
        // The line-based file never goes to noteUnread, so it is never queued for keepUnreadFiles.
        readObjectsIni(iniPath, elements);
    }
}

// False, with nothing written, when there is no save folder or when a copy of a partly read file
// was due and could not be made.
bool FileManager::saveObj(const QString &fileName, ElementManager *elements)
{
    if (pathSave.isEmpty())
        return false;
    // The copy has to come before writing: once the file is written over, whatever the reading
    // skipped is lost.
    if (!keepBrokenOriginal(pathSave + fileName))
        return false;
    return writeXmlFile(pathSave + fileName, " error open saveobj : ", [&](QXmlStreamWriter &xml) {
        xml.writeStartElement(QStringLiteral("Scene"));
        // Elements are written in index order, and readObjectsXml appends them back in that same
        // order.
        for (int i = 0; i < elements->getNbElements(); ++i) {
            const Element *element = elements->getElement(i);
            xml.writeEmptyElement(QStringLiteral("Object"));
            xml.writeAttribute(QStringLiteral("Path"), element->shortPath());
            xml.writeAttribute(QStringLiteral("NameObject"), element->name());
            // Only a flag is kept for the texture. The reader rebuilds the name as the object
            // library + Path + ".png", so a texture with any other name does not survive a save.
            xml.writeAttribute(QStringLiteral("Texture"),
                element->textureName().isEmpty() ? QStringLiteral("0") : QStringLiteral("1"));
            // Unlike the fixture placements, the position is written as it is: readObjectsXml does
            // not flip the depth axis either, and only the line-based file does.
            xml.writeAttribute(QStringLiteral("Position"), vectorText(element->position()));
            xml.writeAttribute(QStringLiteral("Rotation"), vectorText(element->rotation()));
            xml.writeAttribute(
                QStringLiteral("RotationGroupe"), vectorText(element->rotationGroupe()));
            xml.writeAttribute(QStringLiteral("Scale"), vectorText(element->scale()));
            xml.writeAttribute(QStringLiteral("Color"), colorText(element->color()));
        }
        xml.writeEndElement();
    });
}

void FileManager::readObjectsXml(const QString &filePath, ElementManager *elements)
{
    const QString library = getPathObjet();
    readXmlFile(filePath, "Cannot read file", [&](QXmlStreamReader &xml) {
        while (!xml.atEnd()) {
            // Goes round until the end, skipping whatever is not an element start.
            if (!xml.readNextStartElement())
                continue;
            if (xml.name() == QLatin1String("Scene")) {
                while (xml.readNextStartElement()) {
                    if (xml.name() == QLatin1String("Object")) {
                        const QXmlStreamAttributes attributes = xml.attributes();
                        const auto text = [&](const char *name) {
                            return attributes.value(QLatin1String(name)).toString();
                        };
                        const auto vector = [&](const char *name) {
                            // A missing or unreadable attribute reads as the zero vector, so a
                            // missing Scale gives an object of size zero.
                            return readVector(text(name), QLatin1Char('|')).value_or(QVector3D());
                        };
                        const QString shortPath = text("Path");
                        // The file keeps neither path: both are rebuilt from the model.
                        const QString texture = text("Texture") == QLatin1String("1")
                            ? library + shortPath + QLatin1String(".png")
                            : QString();
                        // For example, Path "chairs/seat" with Texture "1" gives
                        // "../Stagescope/elements/objects/chairs/seat.obj" and
                        // ".../chairs/seat.png".
                        elements->addElement(text("NameObject"), vector("Position"),
                            vector("Rotation"), vector("RotationGroupe"), vector("Scale"),
                            readColor(text("Color"), QLatin1Char('|')).value_or(QColor()),
                            library + shortPath + QLatin1String(".obj"), shortPath, texture);
                    }
                    // Steps past the end of an empty element.
                    xml.readNext();
                }
            }
            xml.readNext();
        }
    });
}

void FileManager::readObjectsIni(const QString &filePath, ElementManager *elements)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);

    const QString library = getPathObjet();
    const auto reportMissing = [](const QString &path) {
        if (!QFileInfo::exists(path))
            qDebug() << " le fichier n'existe pas ! " << path;
    };

    // The first line is a header of no use.
    in.readLine();
    // Keys belong to the object that the last name line of this file started;
    // before the first one they have no object.
    Element *current = nullptr;
    QString line;
    while (in.readLineInto(&line)) {
        // For example, "Position = 1,2,3" gives key "Position" and value "1,2,3". A line with no "
        // = " is a name line, so "[Chair]" starts an object named "Chair".
        const QStringList parts = line.split(QStringLiteral(" = "), Qt::KeepEmptyParts);
        if (parts.size() == 1) {
            if (line.isEmpty())
                continue;
            // The new element is the last one in the list, so later keys go to it until the next
            // name line.
            elements->addEmptyElement();
            current = elements->getElement(elements->getNbElements() - 1);
            current->setName(QString(line).remove(QLatin1Char('[')).remove(QLatin1Char(']')));
            continue;
        }
        // Keys that come before the first name line are dropped.
        if (!current)
            continue;

        const QString &key = parts.at(0);
        const QString &value = parts.at(1);
        if (key == QLatin1String("Object")) {
            // A missing model file is only logged; its paths are still set.
            const QString path = library + value + QLatin1String(".obj");
            reportMissing(path);
            current->setShortPath(value);
            current->setPath(path);
        } else if (key == QLatin1String("Position")) {
            // An unreadable position gives the origin, which the flip below leaves at the origin.
            const QVector3D xyz = readVector(value, QLatin1Char(',')).value_or(QVector3D());
            // This file's depth axis points the other way.
            current->setPosition(QVector3D(xyz.x(), xyz.y(), -xyz.z()));
        } else if (key == QLatin1String("Orientation")) {
            current->setRotation(readVector(value, QLatin1Char(',')).value_or(QVector3D()));
        } else if (key == QLatin1String("Scale")) {
            current->setScale(readVector(value, QLatin1Char(',')).value_or(QVector3D()));
        } else if (key == QLatin1String("Color")) {
            current->setColor(readColor(value, QLatin1Char(',')).value_or(QColor()));
        } else if (key == QLatin1String("Texture")) {
            // Every "other/" is removed and no extension is added, so "other/wood.png" becomes
            // "../Stagescope/elements/objects/wood.png".
            const QString path = library + QString(value).remove(QLatin1String("other/"));
            reportMissing(path);
            current->setTextureName(path);
        } else {
            qDebug() << " rien de connu";
        }
    }
}

} // namespace stagescope
