#include "TimeLine.h"

TimeLine::TimeLine(App *app) : m_app(app) { }
