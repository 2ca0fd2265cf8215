#pragma once

#include "DmxTypes.h"

#include <QObject>

class App;
class Generator;

// Effect generator editor and player handler.
class GeneratorForm : public QObject
{
    Q_OBJECT
public:
    explicit GeneratorForm(App *app, Generator *generator, QObject *parent = nullptr);

    bool isPlaying() const { return m_isPlaying; }
    PageBuffer *getOutputBuffer() { return &m_outputBuffer; }
    // One play step, on the DMX tick's "Generator" worker.
    void tick();

private:
    App *m_app;
    Generator *m_generator;
    PageBuffer m_outputBuffer {};
    bool m_isPlaying = false;
};
