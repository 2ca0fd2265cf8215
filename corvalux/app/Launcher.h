#pragma once

#include <QString>
#include <QStringList>

// Starts programs outside Corvalux. Commands that act on the machine itself,
// such as powering it off, go through here so that a test can put a recorder
// in its place and nothing is ever run.
class Launcher
{
public:
    Launcher() = default;
    virtual ~Launcher() = default;

    Launcher(const Launcher &) = delete;
    Launcher &operator=(const Launcher &) = delete;

    // Starts the program detached from Corvalux; true when it could be started.
    virtual bool startDetached(const QString &program, const QStringList &arguments);

    // The system's command that powers the computer off at once.
    static QString powerOffProgram();
    static QStringList powerOffArguments();

    // The launcher that really starts programs; lives as long as the process.
    static Launcher *system();
};
