#include "NestingDepth.h"

#include <QDebug>
#include <QDomDocument>
#include <QStringDecoder>
#include <QXmlStreamReader>

namespace {

using NestingDepth::Namespaces;

// The one place where a parser of outside XML is built: the scan below and
// every reader read through one built here. A byte array is read whole, as
// QDomDocument::setContent reads one: decoded at once, and decoded again
// whole in the encoding its declaration names, the reader's place kept.
template <typename Input>
std::unique_ptr<QXmlStreamReader> newReader(const Input &input, Namespaces namespaces)
{
    auto xml = std::make_unique<QXmlStreamReader>(input);
    xml->setNamespaceProcessing(namespaces == Namespaces::Processed);
    return xml;
}

struct DeepElement
{
    // Characters read before the element's start tag; -1 when there is none.
    qint64 offset = -1;
    qint64 line = 0;
    // The encoding the document declares: the reader keeps it only while it
    // reads the declaration.
    QString declaredEncoding;
};

// Reads to the first element deeper than the bound, the end, or the first
// error, whichever comes first: the cost is that of one streaming pass.
DeepElement findDeepElement(QXmlStreamReader &xml)
{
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

template <typename Input> DeepElement findDeepElement(const Input &input, Namespaces namespaces)
{
    return findDeepElement(*newReader(input, namespaces));
}

template <typename Input> bool tooDeep(const Input &input, Namespaces namespaces)
{
    return findDeepElement(input, namespaces).offset >= 0;
}

void logCut(qint64 line)
{
    qDebug().noquote() << QStringLiteral("NestingDepth::boundedXml : Elements nested deeper "
                                         "than %1 levels at line %2, the rest is not read")
                              .arg(NestingDepth::maxDepth)
                              .arg(line);
}

// The encoding whose characters the reader counts in a byte array: once it
// has read a declaration naming an encoding it knows, it decodes the whole
// array again in that one; before, or without one, it decodes it in the
// encoding the first bytes show (a byte order mark, or the zero bytes
// beside a first "<"), else in UTF-8.
QByteArray readersEncoding(const QByteArray &data, const QString &declaredEncoding)
{
    if (!declaredEncoding.isEmpty()) {
        const QByteArray declared = declaredEncoding.toUtf8();
        if (QStringDecoder(declared.constData()).isValid())
            return declared;
    }
    const auto shown = QStringDecoder::encodingForData(data, u'<');
    return QStringDecoder::nameForEncoding(shown.value_or(QStringDecoder::Utf8));
}

// Decodes the bytes of data once, front to back, through one decoder, and
// tells the shortest length that decodes to a number of characters, so that
// no part of a character after them is kept.
class Prefix
{
public:
    Prefix(const QByteArray &data, const QByteArray &encoding)
        : m_data(data)
        , m_encoding(encoding)
        , m_decoder(m_encoding.constData())
    {
    }

    // Feeds the bytes that follow until the characters decoded reach the
    // count; returns the bytes fed so far. Counts only grow.
    qsizetype reach(qint64 characters)
    {
        while (m_characters < characters && m_bytes < m_data.size()) {
            // In the encodings Qt decodes itself, no more characters come
            // out of a step than bytes go in, counting the few bytes the
            // decoder held back from the step before: steps of that size
            // never pass the count. Each is kept to a size that decodes
            // without a large copy.
            const qint64 missing = characters - m_characters;
            const qint64 step = qBound(qint64(1), (missing - kHeldBack) / m_divisor,
                qMin(kLargestStep, qint64(m_data.size() - m_bytes)));
            const QString decoded
                = m_decoder.decode(QByteArrayView(m_data).sliced(m_bytes, qsizetype(step)));
            if (step > 1 && m_characters + decoded.size() > characters) {
                // An encoding of more characters than bytes: back to where
                // this step began, in smaller steps from there.
                m_divisor *= 4;
                m_decoder = QStringDecoder(m_encoding.constData());
                m_decoder.decode(QByteArrayView(m_data).first(m_bytes));
                continue;
            }
            m_bytes += qsizetype(step);
            m_characters += decoded.size();
            if (!decoded.isEmpty())
                m_last = decoded.back();
        }
        return m_bytes;
    }

    // The last character decoded so far.
    QChar last() const { return m_last; }

private:
    static constexpr qint64 kHeldBack = 4;
    static constexpr qint64 kLargestStep = 1 << 20;

    const QByteArray &m_data;
    const QByteArray m_encoding;
    QStringDecoder m_decoder;
    qsizetype m_bytes = 0;
    qint64 m_characters = 0;
    qint64 m_divisor = 1;
    QChar m_last;
};

} // namespace

namespace NestingDepth {

std::unique_ptr<QXmlStreamReader> streamReader(const QByteArray &data)
{
    return newReader(boundedXml(data, Namespaces::Processed), Namespaces::Processed);
}

std::unique_ptr<QXmlStreamReader> streamReader(const QString &text)
{
    return newReader(boundedXml(text, Namespaces::Processed), Namespaces::Processed);
}

bool readDocument(QDomDocument &document, const QByteArray &data)
{
    // As setContent(data) reads it: whole, without namespace processing.
    const auto xml = newReader(boundedXml(data, Namespaces::Ignored), Namespaces::Ignored);
    return bool(document.setContent(xml.get(), false));
}

QByteArray boundedXml(const QByteArray &data, Namespaces namespaces)
{
    const DeepElement deep = findDeepElement(data, namespaces);
    if (deep.offset < 0)
        return data;
    logCut(deep.line);
    Prefix prefix(data, readersEncoding(data, deep.declaredEncoding));
    const qsizetype beforeLast = prefix.reach(deep.offset - 1);
    qsizetype bytes = prefix.reach(deep.offset);
    // After text, the reader has already taken the element's "<".
    if (prefix.last() == QLatin1Char('<'))
        bytes = beforeLast;
    const QByteArray cut = data.left(bytes);
    // Should an encoding decode unlike the reader, nothing is read rather
    // than too much.
    return tooDeep(cut, namespaces) ? QByteArray() : cut;
}

QString boundedXml(const QString &text, Namespaces namespaces)
{
    const DeepElement deep = findDeepElement(text, namespaces);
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
