// The groups of a show: "groups.xml" in the show's save folder.

#include "FileManager.h"
#include "GroupeModel.h"
#include "SceneTexts.h"

#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace stagescope {

using namespace scenetexts;

void FileManager::openGroupe(const QString &name, GroupeModel *model)
{
    // With no save folder the name alone would point into the working folder.
    if (pathSave.isEmpty())
        return;
    const QString path = pathSave + name + QLatin1String(".xml");
    if (!QFileInfo::exists(path))
        return;

    // The groups are appended behind those the model already holds.
    readXmlFile(path, "Stagescope II:  Cannot read file", [&](QXmlStreamReader &xml) {
        while (!xml.atEnd()) {
            // Every element is entered, so "Groups" is found inside the root.
            if (xml.readNext() != QXmlStreamReader::StartElement
                || xml.name() != QLatin1String("Groups"))
                continue;
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("Group")) {
                    const QXmlStreamAttributes attributes = xml.attributes();
                    model->append(new Groupe(attributes.value(QLatin1String("Name")).toString(),
                        attributes.value(QLatin1String("ShortCut")).toString(),
                        attributes.value(QLatin1String("Objects")).toString()));
                }
                // Steps past the end of an empty element.
                xml.readNext();
            }
        }
    });
    noteUnread(path);
}

bool FileManager::saveGroupe(const QString &fileName, GroupeModel *model)
{
    if (pathSave.isEmpty())
        return false;
    if (!keepBrokenOriginal(pathSave + fileName))
        return false;
    return writeXmlFile(
        pathSave + fileName, "Stagescope II: save groupe error", [&](QXmlStreamWriter &xml) {
            xml.writeStartElement(QStringLiteral("Root"));
            xml.writeStartElement(QStringLiteral("Groups"));
            for (int row = 0; row < model->rowCount(); ++row) {
                const Groupe *groupe = model->getGroupe(row);
                xml.writeEmptyElement(QStringLiteral("Group"));
                xml.writeAttribute(QStringLiteral("Name"), groupe->type());
                xml.writeAttribute(QStringLiteral("ShortCut"), groupe->shortcut());
                xml.writeAttribute(QStringLiteral("Objects"), groupe->listeObjectsName());
            }
            xml.writeEndElement();
            xml.writeEndElement();
        });
}

} // namespace stagescope
