#pragma once

#include <QObject>

class App;

// Stand-alone memory handler: scenes, buttons and upload to an interface.
class StandAloneForm : public QObject
{
    Q_OBJECT
public:
    explicit StandAloneForm(App *app, QObject *parent = nullptr);

private:
    App *m_app;
};
