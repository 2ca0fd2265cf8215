#pragma once

#include <QByteArray>
#include <QFile>

#include <zlib.h>

// A compressed SVG drawing that unpacks to a great many spaces, made from a
// small buffer so that the test never holds what it claims: about 1 KiB on
// disk per MiB it unpacks to. The tests that judge pictures link zlib.
namespace svgbomb {

// Feeds start, `mebibytes` MiB of spaces and end through gzip as one
// member; `sink` takes each packed piece and returns false to stop.
template <typename Sink>
bool packMember(const QByteArray &start, int mebibytes, const QByteArray &end, Sink sink)
{
    z_stream stream {};
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, MAX_WBITS + 16, 9, Z_RLE) != Z_OK)
        return false;
    const QByteArray spaces(1 << 20, ' ');
    QByteArray out(1 << 20, '\0');
    bool ok = true;
    const auto feed = [&](const QByteArray &in, int flush) {
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
        stream.avail_in = uInt(in.size());
        do {
            stream.next_out = reinterpret_cast<Bytef *>(out.data());
            stream.avail_out = uInt(out.size());
            deflate(&stream, flush);
            ok = ok && sink(out.constData(), qint64(out.size() - stream.avail_out));
        } while (stream.avail_out == 0);
    };
    feed(start, Z_NO_FLUSH);
    for (int i = 0; i < mebibytes; ++i)
        feed(spaces, Z_NO_FLUSH);
    feed(end, Z_FINISH);
    deflateEnd(&stream);
    return ok;
}

// The drawing's start, `mebibytes` MiB of spaces and its end, as one member.
template <typename Sink> bool pack(const QByteArray &start, int mebibytes, Sink sink)
{
    return packMember(start, mebibytes, "</svg>", sink);
}

inline const QByteArray &defaultStart()
{
    static const QByteArray start(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\">");
    return start;
}

// The packed drawing in memory.
inline QByteArray bytes(int mebibytes, const QByteArray &start = defaultStart())
{
    QByteArray packed;
    pack(start, mebibytes, [&](const char *data, qint64 size) {
        packed.append(data, size);
        return true;
    });
    return packed;
}

// The packed drawing written to an open file.
inline bool write(QFileDevice &file, int mebibytes, const QByteArray &start = defaultStart())
{
    return pack(start, mebibytes,
        [&](const char *data, qint64 size) { return file.write(data, size) == size; });
}

// Text as one gzip member of its own.
inline QByteArray member(const QByteArray &text)
{
    QByteArray packed;
    packMember(text, 0, QByteArray(), [&](const char *data, qint64 size) {
        packed.append(data, size);
        return true;
    });
    return packed;
}

// A small whole drawing as one member, then a second member of `mebibytes`
// MiB of spaces: what follows a drawing's end may be space, so the reader
// that unpacks every member takes the whole as one drawing.
inline QByteArray twoMembers(const QByteArray &drawing, int mebibytes)
{
    QByteArray packed = member(drawing);
    packMember(QByteArray(), mebibytes, QByteArray(), [&](const char *data, qint64 size) {
        packed.append(data, size);
        return true;
    });
    return packed;
}

// Text (at most 65535 bytes) as one gzip member whose data is stored, not
// compressed: exactly kStoredOverhead bytes longer than the text, so a test
// can end a member where it wants.
constexpr int kStoredOverhead = 10 + 5 + 8;
inline QByteArray storedMember(const QByteArray &text)
{
    const auto le = [](quint32 value, int bytes) {
        QByteArray out;
        for (int i = 0; i < bytes; ++i)
            out.append(char((value >> (8 * i)) & 0xff));
        return out;
    };
    const quint32 length = quint32(text.size());
    const quint32 crc
        = quint32(crc32(0, reinterpret_cast<const Bytef *>(text.constData()), uInt(text.size())));
    // Header: magic, deflate, no flags, no time, no extra flags, Unix.
    return QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10)
        // One final stored block: its length and the length's complement.
        + QByteArray(1, '\x01') + le(length, 2) + le(~length & 0xffff, 2)
        + text
        // Trailer: the text's checksum and length.
        + le(crc, 4) + le(length, 4);
}

} // namespace svgbomb
