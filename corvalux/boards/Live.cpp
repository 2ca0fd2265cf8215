#include "Live.h"

Live::Live(App *app) : m_app(app) { }

void Live::computeDmx() { }
