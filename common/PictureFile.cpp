#include "PictureFile.h"
#include "SafeFile.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QUrl>
#include <QXmlStreamReader>

#include <zlib.h>

namespace {
// How much of a file the format is told from.
constexpr qint64 kHeadBytes = 512;
// Verdicts kept for the screens; past this many the table starts afresh.
constexpr int kMaxKeptVerdicts = 4096;

bool isCompressed(const QByteArray &head)
{
    return head.startsWith("\x1f\x8b");
}

// Text that may be an SVG drawing, plain or compressed: anything else is not
// handed to the SVG reader, which would log its parse errors.
bool maybeSvg(const QByteArray &head)
{
    if (isCompressed(head))
        return true;
    const QByteArray start = head.left(256).trimmed();
    return start.startsWith('<') || start.startsWith("\xef\xbb\xbf<");
}

// The pixels of a picture of that size would pass the toolkit's allocation
// limit, the one its own readers keep to (4 bytes a pixel, as they count).
bool beyondAllocation(const QSize &size)
{
    if (!size.isValid())
        return false;
    const qint64 limitMiB = QImageReader::allocationLimit();
    if (limitMiB <= 0)
        return false;
    return qint64(size.width()) * size.height() * 4 > limitMiB * 1024 * 1024;
}

// The toolkit's SVG reader unpacks a compressed drawing a piece of input at
// a time; it looks for a further member only in the piece it holds when a
// member ends, and looks at the start of the text once, after the first
// piece, for what a drawing begins with.
constexpr qint64 kReaderPiece = 4096;
constexpr qint64 kReaderStart = 16;

bool startsAsDrawing(const QByteArray &text)
{
    const QByteArray start = text.left(kReaderStart);
    return start.contains("<?xml") || start.contains("<svg") || start.contains("<!--")
        || start.contains("<!DOCTYPE svg");
}

// Unpacks a compressed drawing into *out as the SVG reader does, every
// member after the other, stopping as soon as the drawing's bound is
// passed: the unpacked text is never held beyond it. Anything the reader
// would unpack otherwise is none.
PictureFile::Verdict unpack(const QByteArray &packed, QByteArray *out)
{
    z_stream stream {};
    // 16 added to the window bits: gzip members only, as the reader takes.
    if (inflateInit2(&stream, MAX_WBITS + 16) != Z_OK)
        return PictureFile::NotAPicture;
    constexpr qint64 kChunk = 64 * 1024;
    const qint64 size = packed.size();
    qint64 fed = 0;
    bool firstPiece = true;
    PictureFile::Verdict verdict = PictureFile::NotAPicture;
    out->clear();
    for (;;) {
        if (stream.avail_in == 0) {
            // The input ended inside a member: the drawing is cut short.
            if (fed == size)
                break;
            const qint64 piece = qMin(kReaderPiece, size - fed);
            stream.next_in
                = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData() + fed));
            stream.avail_in = uInt(piece);
            fed += piece;
        }
        int result = Z_OK;
        bool tooLarge = false;
        // The piece, unpacked as far as it goes.
        do {
            const qint64 done = out->size();
            if (done > PictureFile::kMaxDrawingBytes) {
                tooLarge = true;
                break;
            }
            out->resize(done + kChunk);
            stream.next_out = reinterpret_cast<Bytef *>(out->data() + done);
            stream.avail_out = uInt(kChunk);
            result = inflate(&stream, Z_NO_FLUSH);
            out->resize(done + kChunk - stream.avail_out);
        } while (result == Z_OK && stream.avail_out == 0);
        if (tooLarge || out->size() > PictureFile::kMaxDrawingBytes) {
            verdict = PictureFile::TooLarge;
            break;
        }
        // A broken member, or bytes after a member that are none.
        if (result != Z_OK && result != Z_STREAM_END
            && (result != Z_BUF_ERROR || stream.avail_in > 0))
            break;
        if (firstPiece && !startsAsDrawing(*out))
            break;
        firstPiece = false;
        if (result == Z_STREAM_END) {
            if (stream.avail_in > 0) {
                if (inflateReset(&stream) != Z_OK)
                    break;
                continue;
            }
            // The reader stops at a member that ends with its piece: more
            // after it would be judged but never drawn.
            if (fed == size)
                verdict = PictureFile::Accepted;
            break;
        }
    }
    inflateEnd(&stream);
    if (verdict != PictureFile::Accepted)
        out->clear();
    return verdict;
}

// A reference is inside the document when it names a part of it ("#id") or
// carries its data ("data:"); anything else names another file.
bool inside(QStringView reference)
{
    const QStringView value = reference.trimmed();
    return value.isEmpty() || value.startsWith(QLatin1Char('#'))
        || value.startsWith(QLatin1String("data:"), Qt::CaseInsensitive);
}

// Style text (a style element, a style attribute, a paint like
// "url(#gradient)") that imports a stylesheet or points outside.
bool styleNamesOtherFile(QStringView text)
{
    if (text.contains(QLatin1String("@import"), Qt::CaseInsensitive))
        return true;
    static const QRegularExpression url(QStringLiteral("url\\s*\\(\\s*(['\"]?)([^)]*)\\)"),
        QRegularExpression::CaseInsensitiveOption);
    auto matches = url.globalMatch(text);
    while (matches.hasNext()) {
        QStringView target = matches.next().capturedView(2).trimmed();
        if (!target.isEmpty()
            && (target.endsWith(QLatin1Char('"')) || target.endsWith(QLatin1Char('\''))))
            target.chop(1);
        if (!inside(target))
            return true;
    }
    return false;
}

// Reads the drawing's text through once, without drawing anything, for what
// would make the SVG reader open another file.
PictureFile::Verdict scanDrawing(const QByteArray &text)
{
    static const QRegularExpression parameterEntity(QStringLiteral("<!ENTITY\\s+%"));
    QXmlStreamReader xml(text);
    bool root = true;
    int styleDepth = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            // An entity read from elsewhere; an entity declared in the
            // document's own text stays inside.
            for (const QXmlStreamEntityDeclaration &entity : xml.entityDeclarations()) {
                if (!entity.systemId().isEmpty() || !entity.publicId().isEmpty())
                    return PictureFile::NamesOtherFile;
            }
            if (!xml.notationDeclarations().isEmpty() || xml.text().contains(parameterEntity))
                return PictureFile::NamesOtherFile;
            break;
        case QXmlStreamReader::EntityReference:
            // An entity the document does not declare comes from elsewhere.
            return PictureFile::NamesOtherFile;
        case QXmlStreamReader::ProcessingInstruction:
            if (xml.processingInstructionTarget().compare(
                    QLatin1String("xml-stylesheet"), Qt::CaseInsensitive)
                == 0)
                return PictureFile::NamesOtherFile;
            break;
        case QXmlStreamReader::StartElement:
            if (root && xml.name() != QLatin1String("svg"))
                return PictureFile::NotAPicture;
            root = false;
            if (styleDepth > 0 || xml.name() == QLatin1String("style"))
                ++styleDepth;
            for (const QXmlStreamAttribute &attribute : xml.attributes()) {
                if (attribute.name() == QLatin1String("href") && !inside(attribute.value()))
                    return PictureFile::NamesOtherFile;
                if (styleNamesOtherFile(attribute.value()))
                    return PictureFile::NamesOtherFile;
            }
            break;
        case QXmlStreamReader::EndElement:
            if (styleDepth > 0)
                --styleDepth;
            break;
        case QXmlStreamReader::Characters:
            if (styleDepth > 0 && styleNamesOtherFile(xml.text()))
                return PictureFile::NamesOtherFile;
            break;
        default:
            break;
        }
    }
    return xml.hasError() || root ? PictureFile::NotAPicture : PictureFile::Accepted;
}

// Judges bytes that may be an SVG drawing, at most kMaxDrawingBytes of them.
void judgeDrawing(const QByteArray &bytes, PictureFile *picture)
{
    QByteArray text;
    if (isCompressed(bytes)) {
        picture->verdict = unpack(bytes, &text);
        if (picture->verdict != PictureFile::Accepted)
            return;
    } else {
        text = bytes;
    }
    picture->verdict = scanDrawing(text);
    if (picture->verdict != PictureFile::Accepted)
        return;
    // The drawing is given its unpacked text, never a file to open.
    const QSvgRenderer renderer(text);
    if (!renderer.isValid()) {
        picture->verdict = PictureFile::NotAPicture;
        return;
    }
    if (beyondAllocation(renderer.defaultSize())) {
        picture->verdict = PictureFile::TooLarge;
        return;
    }
    picture->format = PictureFile::Svg;
    picture->drawing = text;
}

// Judges a raster picture on the device, decoding it: a whole header says
// nothing of the pixels after it, and a picture whose pixels do not decode
// draws as nothing. The image is kept only when asked.
void judgeRaster(QIODevice *device, bool keep, PictureFile *picture)
{
    QImageReader reader(device);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format().toLower();
    if (format.isEmpty() || format.startsWith("svg"))
        return;
    // The size its header claims, before a pixel is decoded.
    if (beyondAllocation(reader.size())) {
        picture->verdict = PictureFile::TooLarge;
        return;
    }
    QImage image = reader.read();
    if (image.isNull())
        return;
    if (keep)
        picture->image = std::move(image);
    picture->verdict = PictureFile::Accepted;
    picture->format = format == "png"         ? PictureFile::Png
        : format == "jpeg" || format == "jpg" ? PictureFile::Jpeg
                                              : PictureFile::OtherRaster;
}

// Judges the file; with decode, keeps what a copy or a conversion needs.
PictureFile judgeFile(const QString &path, bool decode)
{
    PictureFile picture;
    const QFileInfo info(path);
    // Only a plain file is opened: a FIFO or a device would never end.
    if (path.isEmpty() || !info.isFile())
        return picture;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return picture;
    const QByteArray head = file.peek(kHeadBytes);
    if (head.isEmpty())
        return picture;

    // The format comes from the bytes alone: a name says nothing of them.
    if (maybeSvg(head)) {
        if (info.size() > PictureFile::kMaxDrawingBytes) {
            picture.verdict = PictureFile::TooLarge;
            return picture;
        }
        const QByteArray bytes = file.read(PictureFile::kMaxDrawingBytes + 1);
        if (bytes.size() > PictureFile::kMaxDrawingBytes) {
            picture.verdict = PictureFile::TooLarge;
            return picture;
        }
        judgeDrawing(bytes, &picture);
        if (picture.verdict == PictureFile::Accepted && decode)
            picture.data = bytes;
        return picture;
    }

    // A raster picture: what it is, then its size; a long sound chosen by
    // mistake is refused from its first bytes.
    QImageReader probe(&file);
    probe.setDecideFormatFromContent(true);
    if (probe.format().isEmpty())
        return picture;
    if (info.size() > PictureFile::kMaxFileBytes) {
        picture.verdict = PictureFile::TooLarge;
        return picture;
    }
    judgeRaster(&file, decode, &picture);
    if (picture.verdict != PictureFile::Accepted || !decode)
        return picture;
    QByteArray bytes;
    if (!file.seek(0) || (bytes = file.read(PictureFile::kMaxFileBytes + 1)).isEmpty()
        || file.error() != QFileDevice::NoError || bytes.size() > PictureFile::kMaxFileBytes) {
        return PictureFile();
    }
    picture.data = bytes;
    return picture;
}

struct KeptVerdict
{
    qint64 size = -1;
    qint64 modified = 0;
    PictureFile::Verdict verdict = PictureFile::NotAPicture;
};

QMutex s_keptMutex;
QHash<QString, KeptVerdict> s_kept;
} // namespace

PictureFile PictureFile::read(const QString &path)
{
    PictureFile picture = judgeFile(path, true);
    if (picture.verdict != Accepted)
        picture.format = None;
    return picture;
}

PictureFile PictureFile::fromData(const QByteArray &bytes)
{
    PictureFile picture;
    if (bytes.isEmpty())
        return picture;
    if (maybeSvg(bytes.left(kHeadBytes))) {
        if (bytes.size() > kMaxDrawingBytes)
            picture.verdict = TooLarge;
        else
            judgeDrawing(bytes, &picture);
    } else if (bytes.size() > kMaxFileBytes) {
        picture.verdict = TooLarge;
    } else {
        QBuffer buffer;
        buffer.setData(bytes);
        if (buffer.open(QIODevice::ReadOnly))
            judgeRaster(&buffer, true, &picture);
    }
    if (picture.verdict != Accepted) {
        picture.format = None;
        picture.image = QImage();
        picture.drawing.clear();
        return picture;
    }
    picture.data = bytes;
    return picture;
}

PictureFile::Verdict PictureFile::judge(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return NotAPicture;
    const QString key = info.absoluteFilePath();
    const qint64 size = info.size();
    const qint64 modified = info.lastModified().toMSecsSinceEpoch();
    {
        QMutexLocker locker(&s_keptMutex);
        const auto kept = s_kept.constFind(key);
        if (kept != s_kept.constEnd() && kept->size == size && kept->modified == modified)
            return kept->verdict;
    }
    const Verdict verdict = judgeFile(path, false).verdict;
    QMutexLocker locker(&s_keptMutex);
    if (s_kept.size() >= kMaxKeptVerdicts)
        s_kept.clear();
    s_kept.insert(key, {size, modified, verdict});
    return verdict;
}

QString PictureFile::drawableUrl(const QString &path)
{
    if (judge(path) != Accepted)
        return QString();
    return QUrl::fromLocalFile(path).toString();
}

QImage PictureFile::toImage() const
{
    if (!image.isNull() || format != Svg)
        return image;
    QSvgRenderer renderer(drawing);
    const QSize size = renderer.defaultSize();
    if (!renderer.isValid() || size.isEmpty() || beyondAllocation(size))
        return QImage();
    QImage drawn(size, QImage::Format_ARGB32_Premultiplied);
    if (drawn.isNull())
        return drawn;
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    renderer.render(&painter);
    return drawn;
}

QImage PictureFile::decode(const QByteArray &bytes)
{
    return fromData(bytes).toImage();
}

QString PictureFile::storedSuffix(const QString &chosenPath) const
{
    QString suffix;
    switch (format) {
    case Jpeg:
        suffix = QStringLiteral("jpg");
        break;
    case Svg:
        suffix = QStringLiteral("svg");
        break;
    default:
        suffix = QStringLiteral("png");
        break;
    }
    const QString chosen = QFileInfo(chosenPath).suffix();
    return chosen.compare(suffix, Qt::CaseInsensitive) == 0 ? chosen : suffix;
}

bool PictureFile::writeUnchanged(const QString &path) const
{
    return SafeFile::save(path, data);
}

bool PictureFile::writeImage(const QString &path, const QImage &image, const char *format)
{
    return SafeFile::save(path, [&](QIODevice &device) { return image.save(&device, format); });
}
