#include "TimeLineForm.h"

TimeLineForm::TimeLineForm(App *app, TimeLine *timeLine, QObject *parent) : QObject(parent), m_app(app), m_timeLine(timeLine) { }
