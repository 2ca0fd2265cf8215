#include "NestingDepth.h"

#include <QBuffer>
#include <QDebug>
#include <QStringDecoder>
#include <QXmlStreamReader>

namespace {

struct DeepElement
{
    // Characters read before the element's start tag; -1 when there is none.
    qint64 offset = -1;
    qint64 line = 0;
    // The encoding the document declares, as the reader saw it at the start:
    // the reader keeps it only while it reads the declaration.
    QString declaredEncoding;
};

// Reads to the first element deeper than the bound, the end, or the first
// error, whichever comes first: the cost is that of one streaming pass.
DeepElement findDeepElement(QXmlStreamReader &xml, NestingDepth::Namespaces namespaces)
{
    xml.setNamespaceProcessing(namespaces == NestingDepth::Namespaces::Processed);
    DeepElement deep;
    int depth = 0;
    while (!xml.atEnd()) {
        const qint64 before = xml.characterOffset();
        switch (xml.readNext()) {
        case QXmlStreamReader::StartDocument:
            deep.declaredEncoding = xml.documentEncoding().toString();
            break;
        case QXmlStreamReader::StartElement:
            if (++depth > NestingDepth::maxDepth) {
                deep.offset = before;
                deep.line = xml.lineNumber();
                return deep;
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    return deep;
}

// Bytes are read through a device: the reader decodes a whole byte array
// handed to it at once before its first token, a device a block at a time.
bool tooDeep(const QByteArray &data, NestingDepth::Namespaces namespaces)
{
    QBuffer device;
    device.setData(data);
    device.open(QIODevice::ReadOnly);
    QXmlStreamReader xml(&device);
    return findDeepElement(xml, namespaces).offset >= 0;
}

bool tooDeep(const QString &text, NestingDepth::Namespaces namespaces)
{
    QXmlStreamReader xml(text);
    return findDeepElement(xml, namespaces).offset >= 0;
}

void logCut(qint64 line)
{
    qDebug().noquote() << QStringLiteral("NestingDepth::boundedXml : Elements nested deeper "
                                         "than %1 levels at line %2, the rest is not read")
                              .arg(NestingDepth::maxDepth)
                              .arg(line);
}

// The bytes of data that the reader decodes to its first characters: a BOM
// names the encoding, else the declaration, else the document is UTF-8, as
// the reader decides.
class Prefixes
{
public:
    Prefixes(const QByteArray &data, QStringView declaredEncoding)
        : m_data(data)
    {
        if (const auto byMark = QStringDecoder::encodingForData(data, u'<'))
            m_encoding = QStringDecoder::nameForEncoding(*byMark);
        else if (!declaredEncoding.isEmpty())
            m_encoding = declaredEncoding.toUtf8();
        if (!QStringDecoder(m_encoding.constData()).isValid())
            m_encoding = "UTF-8";
    }

    QString text(qsizetype bytes) const
    {
        QStringDecoder decoder(m_encoding.constData());
        return decoder.decode(QByteArrayView(m_data).first(bytes));
    }

    // The shortest length that decodes to the given number of characters, so
    // that no part of a character after them is kept.
    qsizetype bytesFor(qint64 characters) const
    {
        // No encoding the reader knows takes less than one byte or more than
        // four for a character.
        qsizetype low = qMin(qsizetype(characters), m_data.size());
        qsizetype high = qMin(qsizetype(characters) * 4 + 4, m_data.size());
        while (low < high) {
            const qsizetype middle = low + (high - low) / 2;
            if (text(middle).size() >= characters)
                high = middle;
            else
                low = middle + 1;
        }
        return low;
    }

private:
    const QByteArray &m_data;
    QByteArray m_encoding = "UTF-8";
};

} // namespace

namespace NestingDepth {

QByteArray boundedXml(const QByteArray &data, Namespaces namespaces)
{
    QBuffer device;
    device.setData(data);
    device.open(QIODevice::ReadOnly);
    QXmlStreamReader xml(&device);
    const DeepElement deep = findDeepElement(xml, namespaces);
    if (deep.offset < 0)
        return data;
    logCut(deep.line);
    const Prefixes prefixes(data, deep.declaredEncoding);
    qsizetype bytes = prefixes.bytesFor(deep.offset);
    // After text, the reader has already taken the element's "<".
    if (prefixes.text(bytes).endsWith(QLatin1Char('<')))
        bytes = prefixes.bytesFor(deep.offset - 1);
    const QByteArray cut = data.left(bytes);
    // Should an encoding decode unlike the reader, nothing is read rather
    // than too much.
    return tooDeep(cut, namespaces) ? QByteArray() : cut;
}

QString boundedXml(const QString &text, Namespaces namespaces)
{
    QXmlStreamReader xml(text);
    const DeepElement deep = findDeepElement(xml, namespaces);
    if (deep.offset < 0)
        return text;
    logCut(deep.line);
    QString cut = text.left(qsizetype(deep.offset));
    if (cut.endsWith(QLatin1Char('<')))
        cut.chop(1);
    return tooDeep(cut, namespaces) ? QString() : cut;
}

bool jsonWithinBound(const QByteArray &text)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth)
                return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

} // namespace NestingDepth
