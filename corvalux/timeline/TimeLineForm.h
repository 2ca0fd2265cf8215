#pragma once

#include <QObject>

class App;
class TimeLine;

// Timeline handler: projects, tracks, items and playback.
class TimeLineForm : public QObject
{
    Q_OBJECT
public:
    explicit TimeLineForm(App *app, TimeLine *timeLine, QObject *parent = nullptr);

private:
    App *m_app;
    TimeLine *m_timeLine;
};
