#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Reads a stand-alone memory image as an interface does, independently of
// the driver that builds it: the header, the offset table (only its N
// entries; an entry of 0 names no scene), the functions block of layout 2
// and each scene the table reaches. Numbers are big-endian.
namespace StandAloneImageReader {

struct Step
{
    quint32 duration = 0;
    // Per range: one level and one fade flag (0 or 1) per channel first..last.
    QByteArray levels[2];
    QByteArray fades[2];
    // Per range: the flag bytes as stored, one per group of eight.
    QByteArray flagBytes[2];
};

struct Scene
{
    qint64 offset = 0; // from the start of the image
    int format = 0;
    QString name; // format 3 only
    QByteArray header; // the 30 header bytes
    int zoneIndex = 0;
    int autoStart = 0;
    int first[2] = {0, 0};
    int last[2] = {0, 0};
    QByteArray attributes[2];
    QByteArray partnerOffsets[2]; // as stored; read each byte as signed
    QList<Step> steps;
    qint64 end = 0; // just past the block

    int rangeSize(int r) const { return first[r] <= last[r] ? last[r] - first[r] + 1 : 0; }
};

struct Image
{
    bool valid = false;
    QString error;
    quint32 length = 0;
    quint32 layout = 0;
    quint32 count = 0;
    QList<quint32> offsets; // the N table entries
    QByteArray functions; // layout 2: the 1790-byte block at 100
    QList<Scene> scenes; // in table order, entries of 0 left out
};

Image parse(const QByteArray &image);
// One scene block at that position; error set when it runs past the data.
Scene parseScene(const QByteArray &image, qint64 at, QString *error);
quint32 be32(const QByteArray &bytes, qint64 at);
quint16 be16(const QByteArray &bytes, qint64 at);

} // namespace StandAloneImageReader
