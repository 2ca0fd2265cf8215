#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QDomDocument;
class QXmlStreamReader;

// No real document of ours nests more than a handful of levels, but a reader
// given a document nested tens of thousands deep spends seconds on it (a DOM
// parse grows faster than the depth). So every reader of XML from outside
// takes its parser from here, and never builds one of its own: the document
// is first read up to its first element deeper than maxDepth by a parser
// built exactly like the one handed out, over the same input, so the two
// see the same elements at the same depths whatever the encoding, the
// declaration or the names. A document that goes deeper is a broken
// document: the parser handed out reads it broken off before that element,
// takes what comes before and stops at an error, and the reader handles it
// as it handles any other broken document.
namespace NestingDepth {

inline constexpr int maxDepth = 64;

// A stream reader over the document in data or text, which processes
// namespaces as a QXmlStreamReader does unless told otherwise.
std::unique_ptr<QXmlStreamReader> streamReader(const QByteArray &data);
std::unique_ptr<QXmlStreamReader> streamReader(const QString &text);

// Fills document from data as QDomDocument::setContent(data) does, without
// namespace processing, and returns what it returns: false when the
// document broke off at an error, with what came before it kept.
bool readDocument(QDomDocument &document, const QByteArray &data);

// How the parser treats prefixed names. A stream reader processes
// namespaces and stops at an undeclared prefix, while a DOM document filled
// without namespace processing reads such a name as it stands and goes on.
enum class Namespaces {
    Processed, // streamReader
    Ignored, // readDocument
};

// What the parsers above read: the document unchanged when no element in it
// lies deeper than maxDepth, else only the part before the first such
// element, and a log line. The readers take their parsers above, never these
// bytes; the tests and the benchmark look at them.
QByteArray boundedXml(const QByteArray &data, Namespaces namespaces);
QString boundedXml(const QString &text, Namespaces namespaces);

// False when arrays and objects in the JSON text nest deeper than maxDepth.
// Brackets inside strings do not count; the text need not be valid JSON.
bool jsonWithinBound(const QByteArray &text);

} // namespace NestingDepth
