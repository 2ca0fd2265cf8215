/*
 * Reads two XML texts into the scene's data. Model texts become profiles with view settings,
 * channels, levels, gobo images and colour-wheel names, and patch texts become a list of patched
 * fixtures. ModelTextReader walks a model text with one stream reader that all its methods share:
 * read finds each Model, readModel picks or creates the profile, and readView and readChannels
 * fill it. Each Level goes through readLevel, and on a gobo wheel also through readGoboLevel.
 * Channels of one Channels element share a ChannelsState, so the order of channels decides the
 * colour system and the single dimmer. Gobo wheels and images are registered on the FileManager as
 * they are met, so a level's wheel and column depend on everything read before it.
 */
#include "FileManager.h"
#include "NestingDepth.h"

#include <QColor>
#include <QXmlStreamReader>

namespace stagescope {

namespace {

// Numbers that are not whole base-10 numbers of 32 bits read as 0.
int toInt(QStringView text)
{
    // Base 10 keeps a leading zero from meaning octal: "010" reads as 10.
    return text.toInt(nullptr, 10);
}

bool isTrue(QStringView text)
{
    // Only the exact upper-case word counts, so "true" or "True" read as false.
    return text == QLatin1String("TRUE");
}

// The text of an element that holds a value; false when the text breaks
// off inside it, so that a cut value is never taken.
bool readText(QXmlStreamReader &xml, QString &text)
{
    // Text inside child elements is left out. The reader ends on the element's end tag, so the
    // caller's readNextStartElement loop goes on with the next sibling.
    text = xml.readElementText(QXmlStreamReader::SkipChildElements);
    // Once the reader has an error it keeps it, so every later read fails too and callers stop.
    return !xml.hasError();
}

bool isGoboWheelName(const QString &name)
{
    // Each channel with one of these names opens a new gobo wheel in readChannel, and its levels
    // go through readGoboLevel.
    return name == QLatin1String("gobo") || name == QLatin1String("gobo2")
        || name == QLatin1String("gobo_wheel") || name == QLatin1String("gobo_wheel2")
        || name == QLatin1String("gobo2_wheel");
}

// The colour levels of the first channel of a type, numbered in level order,
// name the colours of that wheel.
void nameWheelColors(Profile *profile, int channelType, int preset, int wheelNumber)
{
    // Only the first channel of the type is named. A profile without such a channel gets no colour
    // names.
    const Channel *channel = profile->channel(profile->indexOfType(channelType));
    if (!channel)
        return;
    static const QStringList notColors
        = {"index", "left_rotate", "right_rotate", "rotate_counter_clockwise", "rotate_clockwise"};
    // Only the kept colour levels are counted. For example, levels "red", "index", "blue" with the
    // preset get wheels 0 and 1, and the wheel's colour list becomes red, blue in that order.
    int position = 0;
    for (const auto &level : channel->levels()) {
        if (level->preset() != preset || notColors.contains(level->name()))
            continue;
        level->setWheel(position++);
        profile->addWheelColor(wheelNumber, level->name());
    }
}

} // namespace

// Reads one model text into the profile list and the gobo registry of a
// FileManager; lives only while the text is read. Like every text of the
// link, one nested too deep reads as a text broken off where it goes too deep.
class ModelTextReader
{
public:
    // m_reader is declared before m_xml, so it is built first and m_xml can refer to the reader it
    // owns for the object's whole life.
    ModelTextReader(FileManager &files, ProfileList &profiles, const QString &text)
        : m_files(files)
        , m_profiles(profiles)
        , m_reader(NestingDepth::streamReader(text))
        , m_xml(*m_reader)
    {
    }

    void read()
    {
        // A broken text keeps what was read before the break, and the last
        // model read still gets its default wheel and its colour names.
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            // A Model is found at any depth. After readModel the reader stands on that Model's end
            // tag.
            if (m_xml.isStartElement() && m_xml.name() == QLatin1String("Model"))
                readModel();
        }
        // m_profile is still null when no Model was found, so a text without models changes
        // nothing. Only the last model read is finished here.
        if (m_profile)
            finishProfile();
    }

private:
    struct ChannelsState
    {
        // rgbInUse and cmyInUse are set by whichever of "red" or "cyan" comes first, and the other
        // flag then stays false.
        bool rgbInUse = false;
        bool cmyInUse = false;
        bool dimmerTaken = false;
        // The channel that took the dimmer: its own "dimmer" range is that
        // same dimmer, not a second one.
        const Channel *dimmerChannel = nullptr;
    };

    void readModel()
    {
        const QString name = m_xml.attributes().value(QLatin1String("name")).toString();
        // indexOfProfile answers the list size for an unknown name, so an index below the size
        // means an existing profile.
        const int index = FileManager::indexOfProfile(name, m_profiles);
        if (index < int(m_profiles.size())) {
            m_profile = m_profiles[size_t(index)].get();
            // A model read again loses its old channels. Its view settings stay until the new View
            // overwrites them.
            m_profile->clearChannels();
        } else {
            auto profile = std::make_unique<Profile>();
            profile->setName(name);
            m_profile = profile.get();
            m_profiles.push_back(std::move(profile));
        }
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("View"))
                readView();
            else if (m_xml.name() == QLatin1String("Channels"))
                readChannels();
            else
                m_xml.skipCurrentElement();
        }
    }

    void readView()
    {
        static const QStringList tags
            = {"Type", "Power", "AnglePan", "AngleTilt", "AngleBeam", "AngleBeamZoom", "ReversePan",
                "ReverseTilt", "ReverseDimmer", "ReverseIris", "Color", "_3DShape"};
        // Only the listed tags are read, and any other element is skipped whole. A broken value
        // ends the View and leaves the fields read so far.
        Profile *profile = m_profile;
        while (m_xml.readNextStartElement()) {
            const QString tag = m_xml.name().toString();
            if (!tags.contains(tag)) {
                m_xml.skipCurrentElement();
                continue;
            }
            QString text;
            if (!readText(m_xml, text))
                return;
            if (tag == QLatin1String("Type")) {
                // An unknown view type gives an empty path, so the later par_can and wash checks
                // do not match it.
                profile->setViewType(text);
                profile->setPath(FileManager::pathOfViewType(text));
            } else if (tag == QLatin1String("Power")) {
                profile->setPower(text);
            } else if (tag == QLatin1String("AnglePan")) {
                profile->setAmplitudePan(toInt(text));
            } else if (tag == QLatin1String("AngleTilt")) {
                profile->setAmplitudeTilt(toInt(text));
            } else if (tag == QLatin1String("AngleBeam")) {
                profile->setAngleBeam(toInt(text));
            } else if (tag == QLatin1String("AngleBeamZoom")) {
                profile->setAngleBeamZoom(toInt(text));
            } else if (tag == QLatin1String("ReversePan")) {
                profile->setReversePan(isTrue(text));
            } else if (tag == QLatin1String("ReverseTilt")) {
                profile->setReverseTilt(isTrue(text));
            } else if (tag == QLatin1String("ReverseDimmer")) {
                profile->setReverseDimmer(isTrue(text));
            } else if (tag == QLatin1String("ReverseIris")) {
                profile->setReverseIris(isTrue(text));
            } else if (tag == QLatin1String("Color")) {
                profile->setGel(text);
            } else {
                profile->setShape3D(text);
            }
        }
    }

    void readChannels()
    {
        ChannelsState state;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("Channel"))
                readChannel(state);
            else
                m_xml.skipCurrentElement();
        }
    }

    void readChannel(ChannelsState &state)
    {
        Profile *profile = m_profile;
        const QString name = m_xml.attributes().value(QLatin1String("name")).toString();
        auto owned = std::make_unique<Channel>(name);
        Channel *channel = owned.get();

        const bool goboWheel = isGoboWheelName(name);
        if (name == QLatin1String("pan")) {
            profile->setHasPan(true);
        } else if (name == QLatin1String("tilt")) {
            profile->setHasTilt(true);
        } else if (name == QLatin1String("iris")) {
            profile->setHasIris(true);
        } else if (name == QLatin1String("dimmer")) {
            profile->setHasDimmer(true);
        } else if (name == QLatin1String("shutter")) {
            profile->setHasShutter(true);
        } else if (name == QLatin1String("red")) {
            profile->setHasTrichro(true);
            // Red then cyan leaves rgbInUse true, so keepColorChannel drops "cyan" and the other
            // CMY channels that follow.
            if (!state.cmyInUse)
                state.rgbInUse = true;
        } else if (name == QLatin1String("cyan")) {
            profile->setHasTrichro(true);
            if (!state.rgbInUse)
                state.cmyInUse = true;
        } else if (goboWheel) {
            // The wheel's index is not kept here. readGoboLevel takes wheelCount - 1 as the wheel
            // this channel just opened.
            m_files.openGoboWheel();
        } else if (name == QLatin1String("zoom")) {
            // A model without a beam angle sends 0: the zoom then keeps the
            // beam as it is rather than dividing by zero.
            const float beam = float(profile->angleBeam());
            // This uses the beam angles already read, so the View must come before the Channels.
            // For example, AngleBeam 10 and AngleBeamZoom 40 give a ratio of 4.
            channel->setZoomRatio(beam == 0.0f ? 1.0f : float(profile->angleBeamZoom()) / beam);
        }
        // On a par can, pan and tilt get no type, although hasPan and hasTilt were already set
        // above.
        if ((name == QLatin1String("pan") || name == QLatin1String("tilt"))
            && profile->path() == QLatin1String("par_can"))
            channel->setType(ChannelType::None);

        // Ignored channels stay in the list so that every channel keeps its
        // offset from the fixture's address.
        bool ignored = !FileManager::keepColorChannel(name, state.rgbInUse, state.cmyInUse);
        if (!ignored && name == QLatin1String("dimmer")) {
            // A second channel named "dimmer" is kept in the list but gets no type.
            if (state.dimmerTaken) {
                ignored = true;
            } else {
                state.dimmerTaken = true;
                state.dimmerChannel = channel;
            }
        }
        if (ignored)
            channel->setType(ChannelType::None);
        // The channel's index in the list, taken before adding it. readLevel gives it to addLevel
        // so the levels join this channel.
        const int position = int(profile->channels().size());
        profile->addChannel(std::move(owned));

        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("Level"))
                readLevel(channel, position, goboWheel, ignored, state);
            else
                m_xml.skipCurrentElement();
        }
    }

    void readLevel(
        Channel *channel, int position, bool goboWheel, bool ignoredChannel, ChannelsState &state)
    {
        Profile *profile = m_profile;
        const QXmlStreamAttributes attributes = m_xml.attributes();
        QString name = attributes.value(QLatin1String("name")).toString();
        // Lower-casing this word lets the "miscellaneous/" checks in readGoboLevel match either
        // spelling.
        name.replace(QLatin1String("Miscellaneous"), QLatin1String("miscellaneous"));
        // The level takes the channel's type as it stands now, so levels of an ignored channel get
        // no type.
        auto level = std::make_unique<Level>(name, toInt(attributes.value(QLatin1String("start"))),
            toInt(attributes.value(QLatin1String("end"))), channel->type());
        // Only the exact word TRUE in "shake" marks a shaking gobo.
        const bool shake = isTrue(attributes.value(QLatin1String("shake")));

        if (goboWheel)
            readGoboLevel(channel, level.get(), shake);

        const QString &channelName = channel->name();
        int colorWheel = 0;
        if (channelName == QLatin1String("color") || channelName == QLatin1String("color_wheel"))
            colorWheel = 1;
        else if (channelName == QLatin1String("color2")
            || channelName == QLatin1String("color_wheel2"))
            colorWheel = 2;
        if (colorWheel != 0) {
            profile->setHasWheelColor(true);
            // Index and rotating levels are not colours. They are still kept as plain levels
            // below.
            if (name != QLatin1String("index") && !name.contains(QLatin1String("rotate")))
                level->initColorLevel(colorWheel, name);
        }

        // One dimmer per fixture: its first dimmer channel or dimmer level.
        bool keep = !channel->isContinuous() && !ignoredChannel;
        if (keep && name == QLatin1String("dimmer")) {
            if (!state.dimmerTaken) {
                state.dimmerTaken = true;
                state.dimmerChannel = channel;
            } else if (state.dimmerChannel != channel) {
                keep = false;
            }
        }
        // The level is added after readGoboLevel, so it already carries its wheel, preset and gobo
        // column.
        if (keep)
            profile->addLevel(position, std::move(level));
        // This moves past the Level's contents so that readChannel's loop reaches the next
        // sibling.
        m_xml.skipCurrentElement();
    }

    void readGoboLevel(Channel *channel, Level *level, bool shake)
    {
        const QString &name = level->name();
        // Every level of the channel is set on the wheel the channel opened, even a level that
        // names no image.
        level->setWheel(m_files.wheelCount - 1);
        // For example, "miscellaneous/open" and "gobo_generic/dots" name images, while
        // "miscellaneous/rotate" does not and keeps only its wheel.
        const bool namesImage = name.contains(QLatin1String("miscellaneous/open"))
            || !name.contains(QLatin1String("miscellaneous/"))
            || name.contains(QLatin1String("gobo_"));
        if (!namesImage)
            return;

        QString image = name;
        // On a wash head the open slot shows the wash image instead.
        if (name == QLatin1String("gobo_generic/open")
            && m_profile->path() == QLatin1String("moving_head_wash"))
            image = QStringLiteral("gobo_generic/wash");

        int column;
        if (shake) {
            // A shaking gobo shakes the image of its own name; the controller
            // lists its shaking gobos after all the still ones.
            level->setPreset(LevelPreset::GoboShake);
            const QStringList names = m_files.goboNames(m_files.wheelCount - 1);
            column = int(names.indexOf(image));
            // A shaking image not found on the wheel falls back to the last column, goboCount - 1.
            if (column < 0)
                column = m_files.goboCount - 1;
        } else {
            // A still gobo registers its image and takes the column addGobo answers.
            column = m_files.addGobo(image);
        }
        // This is set again for each level, so the channel's last level decides the final value.
        channel->setGoboMax(m_files.goboCount);
        // A shaking gobo on a wheel without images shows the wheel's first
        // cell, which the atlas fills with the open image.
        level->setGobo(qMax(column, 0));
    }

    void finishProfile()
    {
        Profile *profile = m_profile;
        // indexOfType answers -1 when no channel has the type. Such a profile gets a wheel of its
        // own holding a single wash or open image.
        if (profile->indexOfType(ChannelType::GoboWheel) == -1) {
            const QString path = profile->path();
            const bool wash = path == QLatin1String("moving_head_wash")
                || path == QLatin1String("led_bar") || path == QLatin1String("led_bar_pantilt");
            const int wheel = m_files.openGoboWheel();
            m_files.addGobo(
                wash ? QStringLiteral("gobo_generic/wash") : QStringLiteral("gobo_generic/open"));
            profile->setAtlasWheel(wheel);
        }
        // Colour names are given only after all channels and levels are read, because they depend
        // on the levels' presets.
        nameWheelColors(profile, ChannelType::ColorWheel, LevelPreset::Color, 1);
        nameWheelColors(profile, ChannelType::ColorWheel2, LevelPreset::Color2, 2);
    }

    FileManager &m_files;
    ProfileList &m_profiles;
    const std::unique_ptr<QXmlStreamReader> m_reader;
    QXmlStreamReader &m_xml;
    Profile *m_profile = nullptr;
};

void FileManager::readModel(const QString &text, ProfileList &profiles)
{
    // The reader is a temporary object. Everything it reads lands in profiles and on this
    // FileManager.
    ModelTextReader(*this, profiles, text).read();
}

void FileManager::readPatch(const QString &text, PatchList &patches)
{
    static const QStringList tags = {"Address", "Universe", "Name", "Model", "Id"};
    const auto reader = NestingDepth::streamReader(text);
    QXmlStreamReader &xml = *reader;
    while (!xml.atEnd()) {
        xml.readNext();
        // Each Fixture found at any depth appends one Patch, even when it holds no known fields.
        if (!xml.isStartElement() || xml.name() != QLatin1String("Fixture"))
            continue;
        patches.push_back(std::make_unique<Patch>());
        Patch *patch = patches.back().get();
        while (xml.readNextStartElement()) {
            const QString tag = xml.name().toString();
            if (!tags.contains(tag)) {
                xml.skipCurrentElement();
                continue;
            }
            QString value;
            // On a broken value the Patch already appended stays, with the fields read before the
            // break.
            if (!readText(xml, value))
                return;
            if (tag == QLatin1String("Address"))
                patch->setAddress(toInt(value));
            else if (tag == QLatin1String("Universe"))
                patch->setUniverse(toInt(value));
            else if (tag == QLatin1String("Name"))
                patch->setName(value);
            else if (tag == QLatin1String("Model"))
                patch->setModel(value);
            else
                patch->setId(value);
        }
    }
}

int FileManager::indexOfProfile(const QString &name, const ProfileList &profiles)
{
    for (size_t i = 0; i < profiles.size(); ++i) {
        if (profiles[i]->name() == name)
            return int(i);
    }
    // Not found is reported as the list size, not -1, so callers compare the answer with the size.
    return int(profiles.size());
}

QString FileManager::pathOfViewType(const QString &viewType)
{
    if (viewType == QLatin1String("VIEW_TYPE_MIRROR"))
        return QStringLiteral("scanner");
    if (viewType == QLatin1String("VIEW_TYPE_HEAD"))
        return QStringLiteral("moving_head_spot");
    if (viewType == QLatin1String("VIEW_TYPE_HEAD_WASH"))
        return QStringLiteral("moving_head_wash");
    if (viewType == QLatin1String("VIEW_TYPE_LEDBAR"))
        return QStringLiteral("led_bar");
    if (viewType == QLatin1String("VIEW_TYPE_LEDBAR_PANTILT"))
        return QStringLiteral("led_bar_pantilt");
    // Four view types share the par-can look.
    if (viewType == QLatin1String("VIEW_TYPE_PAR_CAN")
        || viewType == QLatin1String("VIEW_TYPE_COLOR_CHANGER")
        || viewType == QLatin1String("VIEW_TYPE_STROBE")
        || viewType == QLatin1String("VIEW_TYPE_PARCAN"))
        return QStringLiteral("par_can");
    // An unknown view type gives an empty path.
    return QString();
}

bool FileManager::keepColorChannel(const QString &name, bool rgbInUse, bool cmyInUse)
{
    static const QStringList cmy = {"cyan", "magenta", "yellow", "ucyan", "umagenta", "uyellow",
        "cyan_fine", "magenta_fine", "yellow_fine"};
    static const QStringList rgb = {
        "red", "green", "blue", "ured", "ugreen", "ublue", "red_fine", "green_fine", "blue_fine"};
    // Each system drops the other's channels, and with neither flag set every name is kept. With
    // rgbInUse, "cyan_fine" is dropped and "red_fine" is kept.
    if (rgbInUse && cmy.contains(name))
        return false;
    if (cmyInUse && rgb.contains(name))
        return false;
    return true;
}

} // namespace stagescope
