#include "AppForm.h"

AppForm::AppForm(App *app, QObject *parent) : QObject(parent), m_app(app) { }
