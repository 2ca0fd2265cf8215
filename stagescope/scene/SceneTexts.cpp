#include "SceneTexts.h"

#include "NestingDepth.h"
#include "SafeFile.h"

#include <QDebug>
#include <QFile>
#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>

namespace stagescope::scenetexts {

namespace {

QString number(float value)
{
    return QString::number(value, 'g', 6);
}

int toChannel(const QString &text)
{
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok, 10);
    return ok ? int(std::clamp<qlonglong>(value, 0, 255)) : 0;
}

} // namespace

float readNumber(const QString &text)
{
    bool ok = false;
    const float value = text.toFloat(&ok);
    // Past the float range the conversion gives an infinity.
    return ok && std::isfinite(value) ? value : 0.0f;
}

QString vectorText(const QVector3D &vector)
{
    return number(vector.x()) + QLatin1Char('|') + number(vector.y()) + QLatin1Char('|')
        + number(vector.z());
}

QString colorText(const QColor &color)
{
    return QString::number(color.red()) + QLatin1Char('|') + QString::number(color.green())
        + QLatin1Char('|') + QString::number(color.blue());
}

std::optional<QVector3D> readVector(const QString &text, QChar separator)
{
    const QStringList parts = text.split(separator, Qt::KeepEmptyParts);
    if (parts.size() != 3)
        return std::nullopt;
    return QVector3D(readNumber(parts.at(0)), readNumber(parts.at(1)), readNumber(parts.at(2)));
}

std::optional<QColor> readColor(const QString &text, QChar separator)
{
    const QStringList parts = text.split(separator, Qt::KeepEmptyParts);
    if (parts.size() != 3)
        return std::nullopt;
    return QColor(toChannel(parts.at(0)), toChannel(parts.at(1)), toChannel(parts.at(2)));
}

void readXmlFile(const QString &path, const char *cannotReadText,
    const std::function<void(QXmlStreamReader &)> &scan)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug() << cannotReadText << file.errorString();
        // Nothing of it was read: replacing it would lose all of it.
        SafeFile::noteParsed(path, false);
        return;
    }
    // A file nested too deep reads as one broken off where it goes too deep.
    const auto xml = NestingDepth::streamReader(file.readAll());
    scan(*xml);
    // An empty file holds nothing to keep.
    SafeFile::noteParsed(path, !xml->hasError() || file.size() == 0);
}

bool writeXmlFile(const QString &path, const char *writeErrorText,
    const std::function<void(QXmlStreamWriter &)> &write)
{
    // The old file stays whole unless the new one reached the disk whole.
    const bool saved = SafeFile::save(path, [&write](QIODevice &device) {
        QXmlStreamWriter xml(&device);
        xml.setAutoFormatting(true);
        xml.writeStartDocument();
        write(xml);
        return !xml.hasError();
    });
    if (!saved)
        qDebug() << writeErrorText;
    return saved;
}

} // namespace stagescope::scenetexts
