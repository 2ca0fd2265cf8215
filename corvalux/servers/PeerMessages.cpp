#include "PeerMessages.h"

#include "NestingDepth.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace {
const int kLinkBufferSize = 112;

// A JSON number as the nearest value of the target range, so that a peer's
// huge number can't wrap into a valid-looking one.
int clampedInt(double value)
{
    if (std::isnan(value))
        return 0;
    value = std::trunc(value);
    if (value < double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (value > double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(value);
}

int clampedShort(int value)
{
    return qBound(
        int(std::numeric_limits<qint16>::min()), value, int(std::numeric_limits<qint16>::max()));
}

quint32 bigEndianWord(const QByteArray &data, int offset)
{
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData()) + offset;
    return quint32(bytes[0]) << 24 | quint32(bytes[1]) << 16 | quint32(bytes[2]) << 8
        | quint32(bytes[3]);
}
} // namespace

Os2lEvent readOs2lEvent(const QByteArray &text)
{
    Os2lEvent event;
    // A text nested too deep is a broken one, like a text that does not parse.
    if (!NestingDepth::jsonWithinBound(text))
        return event;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return event;
    event.valid = true;
    const QJsonObject object = document.object();
    const QJsonValue kind = object.value(QStringLiteral("evt"));
    if (kind == QJsonValue(QStringLiteral("btn"))) {
        event.kind = Os2lEvent::Button;
        event.name = object.value(QStringLiteral("name")).toString();
        event.on = object.value(QStringLiteral("state")) == QJsonValue(QStringLiteral("on"));
    } else if (kind == QJsonValue(QStringLiteral("cmd"))) {
        event.kind = Os2lEvent::Fader;
        const double id = object.value(QStringLiteral("id")).toDouble(0);
        if (id == std::trunc(id) && id >= std::numeric_limits<int>::min()
            && id <= std::numeric_limits<int>::max())
            event.id = int(id);
        event.percent = clampedShort(clampedInt(object.value(QStringLiteral("param")).toDouble(0)));
    } else if (kind == QJsonValue(QStringLiteral("beat"))) {
        event.kind = Os2lEvent::Beat;
    }
    return event;
}

QStringList readExtAppLine(const QByteArray &line)
{
    QString text = QString::fromUtf8(line);
    // A line ended by a bare line feed keeps it: such a "BEAT" is no "BEAT".
    text.remove(QStringLiteral("\r\n"));
    return text.split(QLatin1Char('|'));
}

LinkDatagram readLinkDatagram(const QByteArray &data, LinkTimeline *timeline)
{
    if (data.size() > kLinkBufferSize)
        return LinkDatagram::TooLarge;
    if (data.size() < 10)
        return LinkDatagram::Ignored;
    const uchar type = uchar(data.at(8));
    const uchar timeToLive = uchar(data.at(9));
    if (type == 3 && timeToLive == 0)
        return LinkDatagram::Disconnect;
    // Only an alive message long enough to hold the timeline is read.
    if (type != 1 || timeToLive != 5 || data.size() < 52)
        return LinkDatagram::Ignored;
    const quint32 tempo = bigEndianWord(data, 32);
    const qint32 microseconds = qint32(tempo);
    if (microseconds == 0)
        return LinkDatagram::Ignored;
    const double bpm = std::round(60000000.0 / microseconds);
    // A tempo outside 16 bits would wrap into a plausible one.
    if (bpm < std::numeric_limits<qint16>::min() || bpm > std::numeric_limits<qint16>::max())
        return LinkDatagram::Ignored;
    timeline->tempo = tempo;
    timeline->beatOrigin = bigEndianWord(data, 40);
    timeline->timeOrigin = bigEndianWord(data, 48);
    timeline->bpm = qint16(bpm);
    return LinkDatagram::Timeline;
}

StagescopeCommand readStagescopeDatagram(const QByteArray &data)
{
    const QStringList fields = QString::fromUtf8(data).split(QLatin1Char('|'));
    StagescopeCommand command;
    command.source = fields.value(0);
    command.command = fields.value(1);
    command.fixture = fields.value(2);
    bool ok = false;
    const int toggle = fields.value(3).toInt(&ok, 10);
    command.toggle = ok && toggle != 0;
    return command;
}
