#pragma once

#include "DmxTypes.h"

#include <QObject>

class App;

// Manual faders handler: one fader per DMX channel, played as the first source layer.
class FadersForm : public QObject
{
    Q_OBJECT
public:
    explicit FadersForm(App *app, QObject *parent = nullptr);

    PageBuffer *pageBuffer() { return &m_pageBuffer; }
    bool isPlaying() const { return m_isPlaying; }

private:
    App *m_app;
    PageBuffer m_pageBuffer {};
    bool m_isPlaying = false;
};
