/*
 * Starts programs through QProcess and gives the platform's power-off command: shutdown /p on
 * Windows, systemctl poweroff elsewhere. system() returns one function-local static instance.
 */
#include "Launcher.h"

#include <QProcess>

bool Launcher::startDetached(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

QString Launcher::powerOffProgram()
{
#ifdef Q_OS_WIN
    return QStringLiteral("shutdown");
#else
    return QStringLiteral("systemctl");
#endif
}

QStringList Launcher::powerOffArguments()
{
#ifdef Q_OS_WIN
    return {QStringLiteral("/p")};
#else
    return {QStringLiteral("poweroff")};
#endif
}

Launcher *Launcher::system()
{
    static Launcher launcher;
    return &launcher;
}
