// The colour table the controller sends with a light show.

#include "LightManager.h"
#include "NestingDepth.h"

#include <QColor>
#include <QXmlStreamReader>

namespace stagescope {

namespace {

// The text of an element that holds a value; false when the text breaks
// off inside it, so that a cut value is never taken.
bool readText(QXmlStreamReader &xml, QString &text)
{
    text = xml.readElementText(QXmlStreamReader::SkipChildElements);
    return !xml.hasError();
}

} // namespace

void LightManager::onColors(QString colors)
{
    const auto reader = NestingDepth::streamReader(colors);
    QXmlStreamReader &xml = *reader;
    if (!xml.readNextStartElement())
        return;
    if (xml.name() != QLatin1String("Colors")) {
        xml.raiseError(tr("Incorrect file"));
        return;
    }
    // The table is never emptied: a colour of an earlier show stays until a
    // later text names it again.
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("Color")) {
            xml.skipCurrentElement();
            continue;
        }
        const QString key = xml.attributes().value(QLatin1String("name")).toString();
        QString text;
        if (!readText(xml, text))
            return;
        const QColor color = QColor::fromString(text);
        m_colorTable.insert(key,
            color.isValid()
                ? QVector4D(float(color.redF()), float(color.greenF()), float(color.blueF()), 1.0f)
                : QVector4D(0, 0, 0, 1));
    }
}

} // namespace stagescope
