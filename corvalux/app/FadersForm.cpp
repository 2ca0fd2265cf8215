#include "FadersForm.h"

FadersForm::FadersForm(App *app, QObject *parent) : QObject(parent), m_app(app) { }
