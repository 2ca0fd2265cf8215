#include "GeneratorForm.h"

GeneratorForm::GeneratorForm(App *app, Generator *generator, QObject *parent) : QObject(parent), m_app(app), m_generator(generator) { }

void GeneratorForm::tick() { }
