#include "Generator.h"

Generator::Generator(App *app, Fixtures *fixtures) : m_app(app), m_fixtures(fixtures) { }
