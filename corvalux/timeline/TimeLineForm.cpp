#include "TimeLineForm.h"

#include "TimeLine.h"

TimeLineForm::TimeLineForm(App *app, TimeLine *timeLine, QObject *parent)
    : QObject(parent)
    , m_app(app)
    , m_timeLine(timeLine)
{
    m_timeLine->init();
}
