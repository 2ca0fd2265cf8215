/*
 * Holds a fixture profile's channels in position order, with a table from name to position beside
 * them. It derives values that the renderer reads: the default zoom angle, the colour names on
 * each wheel and a beam strength factor.
 */
#include "Profile.h"

namespace stagescope {

Profile::~Profile() = default;

void Profile::setAngleBeam(int degrees)
{
    m_angleBeam = degrees;
    // Applies only while the zoom angle is negative, as its -1 default is. Once the zoom angle is
    // set, later beam angles leave it alone. A beam angle of 10 gives a zoom angle of 19.
    if (m_angleBeamZoom < 0) {
        // The product is taken in single precision on purpose: 85 gives 124
        // there, where double precision would give 123.
        const float widened = float(degrees) * 1.4f;
        m_angleBeamZoom = int(double(widened) + 5.0);
    }
}

Channel *Profile::channel(int position) const
{
    if (position < 0 || position >= int(m_channels.size()))
        return nullptr;
    return m_channels[size_t(position)].get();
}

void Profile::addChannel(std::unique_ptr<Channel> channel)
{
    if (!channel)
        return;
    // The position is the index the channel takes in the vector. QHash::insert replaces, so a
    // repeated name maps to the later channel.
    m_channelNumbers.insert(channel->name(), int(m_channels.size()));
    m_channels.push_back(std::move(channel));
    ++m_channelCount;
}

int Profile::channelNumber(const QString &name) const
{
    // 0 is also the first channel's position, so the result alone does not show whether the name
    // was found.
    return m_channelNumbers.value(name, 0);
}

void Profile::addLevel(int position, std::unique_ptr<Level> level)
{
    // When there is no such channel, the level is destroyed here along with its unique_ptr.
    if (Channel *target = channel(position))
        target->addLevel(std::move(level));
}

void Profile::clearChannels()
{
    m_channelCount = 0;
    m_channelNumbers.clear();
    m_channels.clear();
    m_wheel1Colors.clear();
    m_wheel2Colors.clear();
}

int Profile::indexOfType(int type) const
{
    for (size_t i = 0; i < m_channels.size(); ++i) {
        if (m_channels[i]->type() == type)
            return int(i);
    }
    return -1;
}

void Profile::addWheelColor(int wheelNumber, const QString &name)
{
    if (wheelNumber == 2)
        m_wheel2Colors.append(name);
    else
        m_wheel1Colors.append(name);
}

QString Profile::wheelColorName(int wheelNumber, int index) const
{
    const QStringList &names = wheelNumber == 2 ? m_wheel2Colors : m_wheel1Colors;
    if (names.isEmpty())
        return QString();
    // With three colours, index 4 gives position 1.
    const int position = index % int(names.size());
    // Any position before the first counts as the last colour.
    return position < 0 ? names.last() : names.at(position);
}

float Profile::powerFactor() const
{
    struct Row
    {
        const char *name;
        const char *number;
        float factor;
    };
    static const Row rows[] = {
        {"VIEW_POWER_LED30W", "VIEW_POWER_1", 0.4f},
        {"VIEW_POWER_LED60W", "VIEW_POWER_2", 0.7f},
        {"VIEW_POWER_LAMP250W", "VIEW_POWER_3", 1.0f},
        {"VIEW_POWER_LAMP575W", "VIEW_POWER_4", 1.3f},
        {"VIEW_POWER_LAMP700W", "VIEW_POWER_5", 1.7f},
        {"VIEW_POWER_LAMP1200W", "VIEW_POWER_6", 2.0f},
    };
    for (const Row &row : rows) {
        // Either the spelled-out form or the numbered form matches. Any other power text, empty
        // included, gets 1.0, the same as the 250 W row.
        if (m_power == QLatin1String(row.name) || m_power == QLatin1String(row.number))
            return row.factor;
    }
    return 1.0f;
}

} // namespace stagescope
