#pragma once

// The number, vector and colour texts shared by the scene files, and the
// steps that every XML scene file shares when it is read or written.

#include <QColor>
#include <QString>
#include <QVector3D>

#include <functional>
#include <optional>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace stagescope::scenetexts {

// A number text as a float. A text that is not a number, or whose value is
// undefined ("nan") or does not fit a float ("inf", 1e39), reads as 0.
float readNumber(const QString &text);

// x, y and z joined by "|", each with six significant digits in the
// shorter of fixed and exponent form ("0|1.5|-2", "1e-07|0|3").
QString vectorText(const QVector3D &vector);
// Red, green and blue from 0 to 255 joined by "|"; an invalid colour gives
// "0|0|0" and alpha is left out.
QString colorText(const QColor &color);

// Three numbers between separators, empty parts counted. Nothing unless
// there are exactly three parts; a part that is not a number, or does not
// fit a float, reads as 0.
std::optional<QVector3D> readVector(const QString &text, QChar separator);
// Three integer channels as an opaque colour, each clamped into 0..255; a
// part that is not an integer reads as 0. Nothing unless there are exactly
// three parts.
std::optional<QColor> readColor(const QString &text, QChar separator);

// Opens path and hands the reader to scan. When the file cannot be opened,
// or scanning stops at an error, whatever scan took is kept and the file
// is marked, so that the first save over it keeps the original beside it.
void readXmlFile(const QString &path, const char *cannotReadText,
    const std::function<void(QXmlStreamReader &)> &scan);

// Writes path through a temporary file that replaces it only once complete:
// the XML declaration, then whatever write adds, with no line break after
// the last element. A file marked as read in part is first kept beside.
// False, with writeErrorText and the reason in the debug log, when the file
// was not written; the old file is then untouched.
bool writeXmlFile(const QString &path, const char *writeErrorText,
    const std::function<void(QXmlStreamWriter &)> &write);

} // namespace stagescope::scenetexts
