#pragma once

#include "DmxTypes.h"
#include "LiveTypes.h"

#include <QRecursiveMutex>
#include <QSet>
#include <QString>
#include <QStringList>

class App;

// Live playback engine: mixes the running scenes into its output layer.
class Live
{
public:
    explicit Live(App *app);

    PageBuffer *pageBuffer() { return &m_pageBuffer; }
    // One computation, on the DMX tick's "Live" worker.
    void computeDmx();
    // The DMX tick starts the "Live" worker while any of these has work.
    QStringList getScenes() const { return {}; }
    QStringList getColors() const { return {}; }
    QStringList getSpots() const { return {}; }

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
    PageBuffer m_pageBuffer {};

    // ---- fader entries of the boards project ----
    QRecursiveMutex m_mutex;
    LiveFaders m_dimmerFaders;
    LiveFaders m_channelFaders;
    QSet<QString> m_activeChannelFaders;
    // ---- end fader entries ----
};
