#include "Hardware.h"

Hardware::Hardware(App *app) : m_app(app) { }
