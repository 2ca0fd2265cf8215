#pragma once

#include "DmxTypes.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtEndian>
#include <QtGlobal>

#include <array>
#include <cstring>

// The stand-alone scene file (".sce"): a rendered generator project as a
// list of steps that an interface plays from its own memory. Every number is
// little-endian; every field is read and written at its explicit offset
// within fixed-size records, never by copying a C++ struct as a whole.

// One step of a rendered scene, indexed by absolute channel.
struct SceneStep
{
    static constexpr int kNameSize = 16;

    std::array<quint8, kMaxChannels> set; // 1 where the generator drives the channel
    std::array<quint8, kMaxChannels> levels; // the levels at the end of the step
    std::array<quint8, kMaxChannels> fades; // 1: reached by a fade, 0: a jump
    qint32 length; // in units of 10 ms
    char name[kNameSize]; // at most 15 characters, zero-padded

    void clear() { std::memset(static_cast<void *>(this), 0, sizeof(SceneStep)); }
    // Stores at most 15 bytes of the text's UTF-8 and zero-pads the rest.
    void setName(const QString &text);
    QString nameText() const;
};

namespace SceneFile {

inline constexpr qint32 kFormat = 6;
inline constexpr int kHeaderSize = 32;
inline constexpr int kUniverseBlockSize = 2048;
inline constexpr int kStepRecordSize = 1045;

// Header offsets.
inline constexpr int kFormatOffset = 0;
inline constexpr int kStepCountOffset = 4;
inline constexpr int kNameOffset = 8;
inline constexpr int kNameSize = 16; // 15 bytes of the file name and a zero
inline constexpr int kValueOffset = 24;
inline constexpr int kUniverseCountOffset = 28;

// Universe block offsets.
inline constexpr int kSetFlagsOffset = 0;
inline constexpr int kFineFlagsOffset = 512;
inline constexpr int kPartnersOffset = 1024;

// Step record offsets.
inline constexpr int kUniverseOffset = 0;
inline constexpr int kLevelsOffset = 1;
inline constexpr int kFadesOffset = 513;
inline constexpr int kLengthOffset = 1025;
inline constexpr int kStepNameOffset = 1029;

inline void putInt32(quint8 *bytes, int offset, qint32 value)
{
    qToLittleEndian<qint32>(value, bytes + offset);
}
inline qint32 getInt32(const quint8 *bytes, int offset)
{
    return qFromLittleEndian<qint32>(bytes + offset);
}
inline void putInt16(quint8 *bytes, int offset, qint16 value)
{
    qToLittleEndian<qint16>(value, bytes + offset);
}
inline qint16 getInt16(const quint8 *bytes, int offset)
{
    return qFromLittleEndian<qint16>(bytes + offset);
}

} // namespace SceneFile

// The 32-byte file header.
struct SceneFileHeader
{
    quint8 bytes[SceneFile::kHeaderSize];

    qint32 format() const { return SceneFile::getInt32(bytes, SceneFile::kFormatOffset); }
    qint32 stepCount() const { return SceneFile::getInt32(bytes, SceneFile::kStepCountOffset); }
    qint32 value() const { return SceneFile::getInt32(bytes, SceneFile::kValueOffset); }
    // The universe count is read from its first byte only; it is 1..10.
    quint8 universeCount() const { return bytes[SceneFile::kUniverseCountOffset]; }
    QByteArray name() const
    {
        const char *name = reinterpret_cast<const char *>(bytes + SceneFile::kNameOffset);
        return QByteArray(name, int(qstrnlen(name, SceneFile::kNameSize)));
    }
};

// One 2048-byte block per universe: set flags, fine flags, partner links.
struct SceneUniverseBlock
{
    quint8 bytes[SceneFile::kUniverseBlockSize];

    quint8 setFlag(int channel) const { return bytes[SceneFile::kSetFlagsOffset + channel]; }
    quint8 fineFlag(int channel) const { return bytes[SceneFile::kFineFlagsOffset + channel]; }
    qint16 partner(int channel) const
    {
        return SceneFile::getInt16(bytes, SceneFile::kPartnersOffset + 2 * channel);
    }
};

// One 1045-byte record of one universe of one step.
struct SceneStepRecord
{
    quint8 bytes[SceneFile::kStepRecordSize];

    quint8 universe() const { return bytes[SceneFile::kUniverseOffset]; }
    quint8 level(int channel) const { return bytes[SceneFile::kLevelsOffset + channel]; }
    quint8 fade(int channel) const { return bytes[SceneFile::kFadesOffset + channel]; }
    qint32 length() const { return SceneFile::getInt32(bytes, SceneFile::kLengthOffset); }
    QByteArray name() const
    {
        const char *name = reinterpret_cast<const char *>(bytes + SceneFile::kStepNameOffset);
        return QByteArray(name, int(qstrnlen(name, SceneStep::kNameSize)));
    }
};

static_assert(sizeof(SceneFileHeader) == 32, "the scene file header is 32 bytes");
static_assert(sizeof(SceneUniverseBlock) == 2048, "a universe block is 2048 bytes");
static_assert(sizeof(SceneStepRecord) == 1045, "a step record is 1045 bytes");
static_assert(SceneFile::kStepNameOffset + SceneStep::kNameSize == SceneFile::kStepRecordSize,
    "the step name ends the record");
static_assert(SceneFile::kPartnersOffset + 2 * kUniverseSize == SceneFile::kUniverseBlockSize,
    "the partner links end the block");

class Generator;
class GeneratorProject;
struct ChannelPatch;

// The pure parts of rendering and writing, free of App so that tests and
// benchmarks can run them on tables of their own.
namespace SceneFile {

// The most steps a scene can have: the memory image counts a scene's steps
// in 16 bits, and the scene file's reader stops there.
inline constexpr int kMaxSteps = 65535;

// Renders a loaded project into steps: one frame every 50 ms from time 0; a
// step ends when a segment is entered after time 0 or more than 2000 ms
// after the step began, and a last step ends the scene. A scene of more
// than maxSteps steps cannot be stored: the list is then empty, and the
// render stops as soon as that is known (before any frame for a project
// whose length alone gives more steps).
QList<SceneStep> render(
    const Generator &generator, GeneratorProject &project, int maxSteps = kMaxSteps);

// The 16-bit pairing of one patched channel, as the scene file sees it:
// fine is set for the fine byte of a true pair, partner is the absolute
// channel of the other byte of the pair (-1 when the channel is no pair,
// and for a pair whose other byte lies outside 0..5119, which sets
// partnerOutside). Returns false for a channel that is not patched to a
// fixture with a mode or lies outside the fixture's mode or 0..5119.
struct ChannelPairing
{
    bool fine = false;
    int partner = -1;
    bool partnerOutside = false;
};
bool pairing(const ChannelPatch &patch, int channel, ChannelPairing &out);

// Scales the levels of every step by the patch's limits, zoom and offset
// for the first nbUniverses universes. Set flags and fades do not change.
void applyPatch(QList<SceneStep> &steps, const ChannelPatch &patch, int nbUniverses);

// The whole file: header, nbUniverses universe blocks and the step records.
// fileName gives the header's name field. Empty when there is no step.
QByteArray encode(const QString &fileName, const QList<SceneStep> &steps, qint32 value,
    int nbUniverses, const ChannelPatch &patch);

} // namespace SceneFile
