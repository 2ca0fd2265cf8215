#pragma once

// Records every log line of the program, from any thread, so a test can check
// what was logged; the lines still reach the handler that was there before.

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <functional>

class LogRecorder
{
public:
    static void install() { state().previous = qInstallMessageHandler(record); }

    static void uninstall() { qInstallMessageHandler(state().previous); }

    static void clear()
    {
        QMutexLocker locker(&state().mutex);
        state().lines.clear();
    }

    static QStringList lines()
    {
        QMutexLocker locker(&state().mutex);
        return state().lines;
    }

    // The lines equal to `line`.
    static int count(const QString &line)
    {
        return countWhere([&line](const QString &logged) { return logged == line; });
    }

    static bool contains(const QString &line) { return count(line) > 0; }

    // The lines that start with `prefix`.
    static int countStartingWith(const QString &prefix)
    {
        return countWhere([&prefix](const QString &logged) { return logged.startsWith(prefix); });
    }

    // The lines that contain every one of the parts.
    static int countContainingAll(const QStringList &parts)
    {
        return countWhere([&parts](const QString &logged) {
            return std::all_of(parts.begin(), parts.end(),
                [&logged](const QString &part) { return logged.contains(part); });
        });
    }

    static bool anyContains(const QString &part) { return countContainingAll({part}) > 0; }

private:
    struct State
    {
        QMutex mutex;
        QStringList lines;
        QtMessageHandler previous = nullptr;
    };

    static State &state()
    {
        static State instance;
        return instance;
    }

    static void record(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        {
            QMutexLocker locker(&state().mutex);
            state().lines.append(message);
        }
        if (state().previous)
            state().previous(type, context, message);
    }

    static int countWhere(const std::function<bool(const QString &)> &matches)
    {
        QMutexLocker locker(&state().mutex);
        return int(std::count_if(state().lines.cbegin(), state().lines.cend(), matches));
    }
};
