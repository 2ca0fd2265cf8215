#pragma once

#include <QObject>

class App;

// Application handler of the markup: light shows, switches, interfaces and preferences.
class AppForm : public QObject
{
    Q_OBJECT
public:
    explicit AppForm(App *app, QObject *parent = nullptr);

signals:
    // A changed output channel while the DMX monitor is on; universe and
    // channel from 0. Emitted on the DMX thread.
    void dmxChannelChanged(short universe, short channel, short value);

private:
    App *m_app;
};
