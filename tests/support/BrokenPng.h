#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QtEndian>

// A PNG whose header is whole and whose body is broken: its signature and
// header chunk read, so its format and size are told without a pixel, while
// the compressed pixels of its data chunk are garbage (under a checksum that
// matches them) and do not decode.
namespace brokenpng {

inline quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline QByteArray bytes(int width = 24, int height = 16)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return QByteArray();
    const qsizetype type = png.indexOf("IDAT");
    if (type < 4)
        return QByteArray();
    const quint32 length = qFromBigEndian<quint32>(png.constData() + type - 4);
    // The stream's own header stays; every block after it is of no type.
    for (qsizetype i = type + 4 + 2; i < type + 4 + qsizetype(length); ++i)
        png[i] = char(0xff);
    char crc[4];
    qToBigEndian(crc32(png.mid(type, 4 + length)), crc);
    png.replace(type + 4 + length, 4, crc, 4);
    return png;
}

} // namespace brokenpng
