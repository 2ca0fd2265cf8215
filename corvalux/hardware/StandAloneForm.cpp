#include "StandAloneForm.h"

StandAloneForm::StandAloneForm(App *app, QObject *parent) : QObject(parent), m_app(app) { }
