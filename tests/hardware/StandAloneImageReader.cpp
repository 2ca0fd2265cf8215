/*
 * Parses a stand-alone memory image byte by byte for the tests. parse checks the header, reads the
 * offset table and passes each nonzero entry to parseScene. parseScene walks one scene block
 * through a bounds-checking Cursor. The first scene that runs past the data ends the parse with
 * its error, and valid stays false.
 */
#include "StandAloneImageReader.h"

namespace StandAloneImageReader {

quint32 be32(const QByteArray &bytes, qint64 at)
{
    quint32 value = 0;
    for (int k = 0; k < 4; ++k)
        value = value << 8 | quint8(bytes.at(at + k));
    return value;
}

quint16 be16(const QByteArray &bytes, qint64 at)
{
    return quint16(quint8(bytes.at(at)) << 8 | quint8(bytes.at(at + 1)));
}

namespace {

class Cursor
{
public:
    Cursor(const QByteArray &bytes, qint64 at)
        : m_bytes(bytes)
        , m_at(at)
    {
    }
    bool ok() const { return m_ok; }
    qint64 at() const { return m_at; }
    QByteArray take(qint64 size)
    {
        // Once a read overruns, the cursor stays failed and stops advancing. The zero-filled piece
        // of the requested size still lets u8, u16 and u32 index into it without going out of
        // range.
        if (!m_ok || size < 0 || m_at + size > m_bytes.size()) {
            m_ok = false;
            return QByteArray(int(qMax<qint64>(size, 0)), '\0');
        }
        const QByteArray piece = m_bytes.mid(m_at, size);
        m_at += size;
        return piece;
    }
    quint8 u8() { return quint8(take(1).at(0)); }
    quint16 u16() { return be16(take(2), 0); }
    quint32 u32() { return be32(take(4), 0); }

private:
    const QByteArray &m_bytes;
    qint64 m_at;
    bool m_ok = true;
};

} // namespace

Scene parseScene(const QByteArray &image, qint64 at, QString *error)
{
    Scene scene;
    scene.offset = at;
    Cursor c(image, at);
    scene.format = c.u8();
    if (scene.format == 3) {
        const QByteArray name = c.take(40);
        // A format 3 name is 20 UTF-16 code units, low byte first, ending at the first zero unit.
        for (int i = 0; i + 1 < name.size(); i += 2) {
            const char16_t unit = char16_t(quint8(name.at(i)) | quint8(name.at(i + 1)) << 8);
            if (unit == 0)
                break;
            scene.name += QChar(unit);
        }
    }
    scene.header = c.take(30);
    if (c.ok()) {
        scene.zoneIndex = quint8(scene.header.at(0));
        scene.autoStart = quint8(scene.header.at(8));
        for (int r = 0; r < 2; ++r) {
            // Range 0 takes its bounds from header bytes 22 and 24, range 1 from bytes 26 and 28.
            scene.first[r] = be16(scene.header, 22 + 4 * r);
            // 0xFFFF is an empty universe's last channel.
            const int last = be16(scene.header, 24 + 4 * r);
            // Mapping 0xFFFF to -1 makes rangeSize return 0, so that range stores no attribute,
            // partner, flag or level bytes.
            scene.last[r] = last == 0xFFFF ? -1 : last;
        }
    }
    for (int r = 0; r < 2; ++r) {
        scene.attributes[r] = c.take(scene.rangeSize(r));
        scene.partnerOffsets[r] = c.take(scene.rangeSize(r));
    }
    const int steps = c.u16();
    // The loop stops at the first step that starts after an overrun; a step that overruns partway
    // is still appended.
    for (int s = 0; s < steps && c.ok(); ++s) {
        Step step;
        step.duration = c.u32();
        for (int r = 0; r < 2; ++r) {
            // Channels come in groups of eight, each a flag byte followed by its levels: first 0
            // and last 9 give groups of 8 and 2, so 2 flag bytes and 10 levels.
            for (int g = scene.first[r]; g <= scene.last[r]; g += 8) {
                const int count = qMin(8, scene.last[r] - g + 1);
                const quint8 flags = c.u8();
                step.flagBytes[r] += char(flags);
                step.levels[r] += c.take(count);
                for (int k = 0; k < count; ++k)
                    step.fades[r] += char((flags >> k) & 1);
            }
        }
        scene.steps << step;
    }
    scene.end = c.at();
    if (!c.ok() && error)
        *error = QString("scene at %1 runs past the image").arg(at);
    return scene;
}

Image parse(const QByteArray &bytes)
{
    Image image;
    // The 100-byte header holds the length, layout, count and offset table.
    if (bytes.size() < 100) {
        image.error = "shorter than its header";
        return image;
    }
    image.length = be32(bytes, 0);
    image.layout = be32(bytes, 4);
    image.count = be32(bytes, 8);
    // The length field counts the bytes after itself, so a 104-byte image stores 100.
    if (qint64(image.length) + 4 != bytes.size()) {
        image.error = QString("length %1 for %2 bytes").arg(image.length).arg(bytes.size());
        return image;
    }
    // The cap of 18 keeps the table inside the header: 12 + 18 × 4 = 84 bytes.
    if (image.count > 18) {
        image.error = "too many scenes";
        return image;
    }
    for (quint32 k = 0; k < image.count; ++k)
        image.offsets << be32(bytes, 12 + 4 * k);
    if (image.layout == 2)
        image.functions = bytes.mid(100, 1790);
    for (const quint32 offset : std::as_const(image.offsets)) {
        if (offset == 0)
            continue;
        QString error;
        // Table offsets count from byte 4, just past the length field, hence the added 4.
        image.scenes << parseScene(bytes, qint64(offset) + 4, &error);
        if (!error.isEmpty()) {
            image.error = error;
            return image;
        }
    }
    image.valid = true;
    return image;
}

} // namespace StandAloneImageReader
