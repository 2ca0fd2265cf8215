#pragma once

#include <QByteArray>
#include <QString>

// No real document of ours nests more than a handful of levels, but a reader
// given a document nested tens of thousands deep spends seconds on it (a DOM
// parse grows faster than the depth). Every reader of a nested format passes
// its input through here first: a document that goes deeper than maxDepth is
// a broken document, handled as the reader handles any other broken one.
namespace NestingDepth {

inline constexpr int maxDepth = 64;

// How the reader that takes the bounded document treats prefixed names. The
// document is scanned as that reader reads it, so the scan stops early only
// where that reader stops too: a stream reader processes namespaces unless
// told otherwise and stops at an undeclared prefix, while a DOM document
// filled without namespace processing reads such a name as it stands and
// goes on.
enum class Namespaces {
    Processed, // QXmlStreamReader as constructed
    Ignored, // QDomDocument::setContent without namespace processing
};

// The XML document in data, unchanged when no element in it lies deeper than
// maxDepth. Otherwise only the part before the first such element, and a log
// line: a reader takes what comes before it and then stops at an error, as
// it does in a document broken off at that point.
QByteArray boundedXml(const QByteArray &data, Namespaces namespaces);
QString boundedXml(const QString &text, Namespaces namespaces);

// False when arrays and objects in the JSON text nest deeper than maxDepth.
// Brackets inside strings do not count; the text need not be valid JSON.
bool jsonWithinBound(const QByteArray &text);

} // namespace NestingDepth
