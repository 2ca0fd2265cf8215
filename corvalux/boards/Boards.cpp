#include "Boards.h"

Boards::Boards(App *app) : m_app(app) { }
