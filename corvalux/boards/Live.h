#pragma once

#include "DmxTypes.h"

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
    QSet<QString> getActiveChannelFaders() const { return {}; }

private:
    App *m_app;
    PageBuffer m_pageBuffer {};
};
