#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <cstring>

// The two upload records of an interface's stand-alone memory. They also go
// to the maker's outside library, so their layout is a wire format: plain
// byte arrays, every number little-endian and written byte by byte at its
// offset, never a C++ struct copied as a whole.
namespace StandAloneRecord {

inline constexpr int kButtonCount = 20;
inline constexpr int kNameUnits = 20; // UTF-16 code units
inline constexpr int kNameSize = 2 * kNameUnits;

inline void putUInt16(quint8 *bytes, int offset, quint16 value)
{
    bytes[offset] = quint8(value & 0xFF);
    bytes[offset + 1] = quint8(value >> 8);
}
inline quint16 getUInt16(const quint8 *bytes, int offset)
{
    return quint16(bytes[offset] | bytes[offset + 1] << 8);
}
inline void putInt32(quint8 *bytes, int offset, qint32 value)
{
    const quint32 v = quint32(value);
    for (int k = 0; k < 4; ++k)
        bytes[offset + k] = quint8(v >> (8 * k));
}
inline qint32 getInt32(const quint8 *bytes, int offset)
{
    quint32 v = 0;
    for (int k = 3; k >= 0; --k)
        v = v << 8 | bytes[offset + k];
    return qint32(v);
}

// A name field: the text's first 20 UTF-16 code units, low byte first,
// zero-padded, without a terminator when all 40 bytes are used.
inline void putName(quint8 *bytes, int offset, const QString &text)
{
    std::memset(bytes + offset, 0, kNameSize);
    const int units = qMin(int(text.size()), kNameUnits);
    for (int i = 0; i < units; ++i)
        putUInt16(bytes, offset + 2 * i, text.at(i).unicode());
}
inline QString getName(const quint8 *bytes, int offset)
{
    QString text;
    for (int i = 0; i < kNameUnits; ++i) {
        const quint16 unit = getUInt16(bytes, offset + 2 * i);
        if (unit == 0)
            break;
        text.append(QChar(char16_t(unit)));
    }
    return text;
}

} // namespace StandAloneRecord

// One button of the stand-alone memory, 60 bytes.
struct StandAloneButton
{
    static constexpr int kSize = 60;
    static constexpr int kZoneOffset = 0; // 1-based zone; 0: no button
    static constexpr int kNameOffset = 1;
    static constexpr int kAutoStartOffset = 41;
    static constexpr int kScheduleOffset = 42; // int32 + 5 bytes, twice
    static constexpr int kSecondScheduleOffset = 51;

    quint8 bytes[kSize];

    quint8 zone() const { return bytes[kZoneOffset]; }
    QString name() const { return StandAloneRecord::getName(bytes, kNameOffset); }
    quint8 autoStart() const { return bytes[kAutoStartOffset]; }
    qint32 schedule() const { return StandAloneRecord::getInt32(bytes, kScheduleOffset); }
};

// The wireless model's functions: colour wheels, master dimmers, zone speed
// faders and follow spots, 5886 bytes. Spot arrays hold follow spot 1 at
// index 0 and follow spot 2 at index 1.
struct StandAloneFunctions
{
    static constexpr int kSize = 5886;
    static constexpr int kColorsDimmersOffset = 0; // one byte per absolute channel
    static constexpr int kUsedColorWheelsOffset = 5120;
    static constexpr int kUsedDimmerSlidersOffset = 5121;
    static constexpr int kUsedSpeedSlidersOffset = 5122;
    static constexpr int kUsedFollowSpotsOffset = 5123;
    // Two unsigned 16-bit values each.
    static constexpr int kSpotMinPanOffset = 5124;
    static constexpr int kSpotMaxPanOffset = 5128;
    static constexpr int kSpotMinTiltOffset = 5132;
    static constexpr int kSpotMaxTiltOffset = 5136;
    static constexpr int kSpotFixtureAddressOffset = 5140; // 0xFFFF: no fixture
    // Two bytes each: a channel's offset within the spot fixture, 255 none.
    static constexpr int kSpotPanOffset = 5144;
    static constexpr int kSpotuPanOffset = 5146;
    static constexpr int kSpotTiltOffset = 5148;
    static constexpr int kSpotuTiltOffset = 5150;
    static constexpr int kSpotShutterOffset = 5152;
    static constexpr int kSpotDimmerOffset = 5154;
    static constexpr int kSpotRedOffset = 5156;
    static constexpr int kSpotGreenOffset = 5158;
    static constexpr int kSpotBlueOffset = 5160;
    static constexpr int kSpotWhiteOffset = 5162;
    static constexpr int kSpotShutterValueOffset = 5164;
    // 40-byte names.
    static constexpr int kColorWheelNamesOffset = 5166;
    static constexpr int kDimmerSliderNamesOffset = 5326;
    static constexpr int kSpeedSliderNamesOffset = 5486;
    static constexpr int kReservedNamesOffset = 5646;
    static constexpr int kFollowSpotNamesOffset = 5806;
    static constexpr int kNamesSize = kSize - kColorWheelNamesOffset; // 720

    // The ten channel-offset fields of a spot, in record order.
    static constexpr int kSpotChannelFields[10]
        = {kSpotPanOffset, kSpotuPanOffset, kSpotTiltOffset, kSpotuTiltOffset, kSpotShutterOffset,
            kSpotDimmerOffset, kSpotRedOffset, kSpotGreenOffset, kSpotBlueOffset, kSpotWhiteOffset};

    quint8 bytes[kSize];

    quint8 colorsDimmers(int channel) const { return bytes[kColorsDimmersOffset + channel]; }
    quint16 spotValue(int field, int spot) const
    {
        return StandAloneRecord::getUInt16(bytes, field + 2 * spot);
    }
    quint8 spotByte(int field, int spot) const { return bytes[field + spot]; }
    QString name(int field, int slot) const
    {
        return StandAloneRecord::getName(bytes, field + StandAloneRecord::kNameSize * slot);
    }
};

static_assert(sizeof(StandAloneButton) == 60, "a button record is 60 bytes");
static_assert(sizeof(StandAloneFunctions) == 5886, "the functions record is 5886 bytes");
static_assert(StandAloneFunctions::kFollowSpotNamesOffset + 2 * StandAloneRecord::kNameSize
        == StandAloneFunctions::kSize,
    "the follow spot names end the record");

// Which buttons (from 0) store a scene in an interface's memory image, and
// which of those its offset table cannot name: the table has one entry per
// stored scene, taken by button from the first, so a scene stored after a
// button without one lies past the table's end.
struct StandAloneSceneReach
{
    QList<int> stored;
    QList<int> unlisted;

    static StandAloneSceneReach of(const QList<int> &stored)
    {
        StandAloneSceneReach reach;
        reach.stored = stored;
        for (const int button : stored) {
            if (button >= stored.size())
                reach.unlisted << button;
        }
        return reach;
    }
};
