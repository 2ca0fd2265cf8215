#pragma once

#include <QObject>

class App;

// Application handler of the markup: light shows, switches, interfaces and preferences.
class AppForm : public QObject
{
    Q_OBJECT
public:
    explicit AppForm(App *app, QObject *parent = nullptr);

private:
    App *m_app;
};
