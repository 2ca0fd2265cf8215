#pragma once

#include <QObject>

class App;

// Manual faders handler: one fader per DMX channel, played as the first source layer.
class FadersForm : public QObject
{
    Q_OBJECT
public:
    explicit FadersForm(App *app, QObject *parent = nullptr);

private:
    App *m_app;
};
