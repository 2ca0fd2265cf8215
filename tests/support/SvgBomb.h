#pragma once

#include <QByteArray>
#include <QFile>

#include <zlib.h>

// A compressed SVG drawing that unpacks to a great many spaces, made from a
// small buffer so that the test never holds what it claims: about 1 KiB on
// disk per MiB it unpacks to. The tests that judge pictures link zlib.
namespace svgbomb {

// Feeds the drawing's start, `mebibytes` MiB of spaces and its end through
// gzip; `sink` takes each packed piece and returns false to stop.
template <typename Sink> bool pack(const QByteArray &start, int mebibytes, Sink sink)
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
    feed("</svg>", Z_FINISH);
    deflateEnd(&stream);
    return ok;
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

} // namespace svgbomb
