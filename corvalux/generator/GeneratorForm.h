#pragma once

#include <QObject>

class App;
class Generator;

// Effect generator editor and player handler.
class GeneratorForm : public QObject
{
    Q_OBJECT
public:
    explicit GeneratorForm(App *app, Generator *generator, QObject *parent = nullptr);

private:
    App *m_app;
    Generator *m_generator;
};
