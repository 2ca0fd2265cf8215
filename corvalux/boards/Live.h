#pragma once

#include "LiveTypes.h"

#include <QRecursiveMutex>
#include <QSet>
#include <QString>

class App;

// Live playback engine: mixes the running scenes into its output layer.
class Live
{
public:
    explicit Live(App *app);

    // ---- fader entries of the boards project ----
    // Callers that change the lists hold mutex() while they do; it is
    // recursive because the engine's cycle calls back into the boards handler.
    QRecursiveMutex &mutex() { return m_mutex; }
    LiveFaders &getDimmerFaders() { return m_dimmerFaders; }
    LiveFaders &getChannelFaders() { return m_channelFaders; }
    // Ids of the CHANNEL faders whose value is not 0.
    QSet<QString> &getActiveChannelFaders() { return m_activeChannelFaders; }
    // ---- end fader entries ----

private:
    App *m_app;

    // ---- fader entries of the boards project ----
    QRecursiveMutex m_mutex;
    LiveFaders m_dimmerFaders;
    LiveFaders m_channelFaders;
    QSet<QString> m_activeChannelFaders;
    // ---- end fader entries ----
};
