#include "FadersForm.h"

#include "App.h"

#include <cstring>

namespace {
// Universes and channels from the markup outside these ranges are ignored:
// nothing is read or written outside the layer or the output buffer.
bool validUniverse(short universe)
{
    return universe >= 0 && universe < kMaxUniverses;
}

bool validChannel(short channel)
{
    return channel >= 0 && channel < kUniverseSize;
}
} // namespace

FadersForm::FadersForm(App *app, QObject *parent)
    : QObject(parent)
    , m_app(app)
{
    clearLayer();
    init();
}

void FadersForm::clearLayer()
{
    std::memset(m_layer.set, 0, sizeof(m_layer.set));
    std::memset(m_layer.value, 0, sizeof(m_layer.value));
    m_published.publish(m_layer);
}

// A slider move marks nothing: while the layer plays, the tick marks its
// outputs due itself. Only a change of the whole layer is pushed here.
void FadersForm::markOutputsDue()
{
    if (m_app->stream3DFlags()[0])
        m_app->updateStagescopeOutput();
    if (m_app->streamDMXFlags()[0])
        m_app->updateDmxOutput();
}

void FadersForm::init()
{
    clearLayer();
    m_playing = true;
    markOutputsDue();
}

QList<int> FadersForm::getDMXChannelsValue(short universe)
{
    QList<int> values;
    if (!validUniverse(universe))
        return values;
    // The copy the DMX thread keeps for the screens: the output itself is
    // rewritten by the tick meanwhile.
    quint8 output[kUniverseSize];
    m_app->readDmxOutput(output, universe * kUniverseSize, kUniverseSize);
    values.reserve(kUniverseSize);
    for (int channel = 0; channel < kUniverseSize; ++channel)
        values.append(output[channel]);
    return values;
}

short FadersForm::getNbUniverses()
{
    return m_app->nbUniverses();
}

QList<int> FadersForm::getUniverseChannelsValue(short universe)
{
    QList<int> values;
    if (!validUniverse(universe))
        return values;
    values.reserve(kUniverseSize);
    const int start = universe * kUniverseSize;
    for (int i = start; i < start + kUniverseSize; ++i)
        values.append(m_layer.set[i] ? int(m_layer.value[i]) : -1);
    return values;
}

void FadersForm::play()
{
    m_playing = true;
}

void FadersForm::setChannelValue(short universe, short channel, short value)
{
    if (!validUniverse(universe) || !validChannel(channel))
        return;
    const int i = universe * kUniverseSize + channel;
    m_layer.value[i] = quint8(value & 0xFF);
    m_layer.set[i] = 1;
    m_published.publish(m_layer);
}

void FadersForm::showDmxOutput(bool value)
{
    m_app->showDmxOutput(value);
}

void FadersForm::stop()
{
    m_playing = false;
    clearLayer();
    markOutputsDue();
}
