#pragma once

#include "DmxTypes.h"

#include <QList>
#include <QObject>

#include <atomic>

class App;

// Manual faders handler: one fader per DMX channel, played as the first and
// strongest source layer of the merge. A touched channel is output with its
// fader value, patched or not, unscaled.
class FadersForm : public QObject
{
    Q_OBJECT
public:
    explicit FadersForm(App *app, QObject *parent = nullptr);

    Q_INVOKABLE void init();
    Q_INVOKABLE QList<int> getDMXChannelsValue(short universe);
    Q_INVOKABLE short getNbUniverses();
    Q_INVOKABLE QList<int> getUniverseChannelsValue(short universe);
    Q_INVOKABLE void play();
    Q_INVOKABLE void setChannelValue(short universe, short channel, short value);
    Q_INVOKABLE void showDmxOutput(bool value);
    Q_INVOKABLE void stop();

    // Read by the tick without a lock.
    bool isPlaying() const { return m_playing; }
    // The layer as the screen last set it; GUI thread only.
    const PageBuffer *pageBuffer() const { return &m_layer; }
    // The layer as the merges read it, on any thread.
    const PublishedLayer &publishedLayer() const { return m_published; }

private:
    void clearLayer();
    void markOutputsDue();

    std::atomic<bool> m_playing {false};
    PageBuffer m_layer;
    PublishedLayer m_published;
    App *m_app;
    PageBuffer m_pageBuffer {};
    bool m_isPlaying = false;
};
