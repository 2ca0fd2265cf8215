#pragma once

// A whole program started by a test: its output kept line by line as it
// comes, waits on what it writes, and its end by process id.

#include <QNetworkInterface>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>

#include <csignal>
#include <functional>

// The name of an interface other than loopback that is up, empty when there
// is none. A program started for real joins multicast groups and sends on
// every interface it finds: tests of whole programs skip unless they run in
// a network namespace of their own (./test.sh as root gives them one).
inline QString interfaceBeyondLoopback()
{
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        if (flags.testFlag(QNetworkInterface::IsUp)
            && !flags.testFlag(QNetworkInterface::IsLoopBack))
            return interface.name();
    }
    return QString();
}

class RunningProgram
{
public:
    RunningProgram()
    {
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process, [this] {
            m_partial += m_process.readAllStandardOutput();
            const qsizetype end = m_partial.lastIndexOf('\n');
            if (end < 0)
                return;
            const QList<QByteArray> lines = m_partial.left(end).split('\n');
            m_partial.remove(0, end + 1);
            for (const QByteArray &line : lines)
                m_lines << QString::fromUtf8(line);
        });
    }
    RunningProgram(const RunningProgram &) = delete;
    RunningProgram &operator=(const RunningProgram &) = delete;
    ~RunningProgram() { stop(); }

    // The environment changed by the given variables; an empty value removes one.
    void start(const QString &program, const QList<QPair<QString, QString>> &variables = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const auto &variable : variables) {
            if (variable.second.isEmpty())
                environment.remove(variable.first);
            else
                environment.insert(variable.first, variable.second);
        }
        m_process.setProcessEnvironment(environment);
        m_process.start(program, {});
        m_process.waitForStarted(30000);
    }

    QProcess &process() { return m_process; }
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    const QStringList &lines() const { return m_lines; }
    QString log() const { return m_lines.join(QLatin1Char('\n')); }

    // The first line from `from` on that contains text; -1 when none came
    // within ms or the program ended first.
    int waitLine(const QString &text, int ms, int from = 0)
    {
        return waitLine([&](const QString &line) { return line.contains(text); }, ms, from);
    }
    int waitLine(const std::function<bool(const QString &)> &matches, int ms, int from = 0)
    {
        int found = -1;
        (void)QTest::qWaitFor(
            [&] {
                for (int i = from; i < m_lines.size(); ++i) {
                    if (matches(m_lines.at(i))) {
                        found = i;
                        return true;
                    }
                }
                return !running();
            },
            ms);
        return found;
    }

    // Sends a signal to the process by its id.
    void signal(int number)
    {
        if (running())
            ::kill(pid_t(m_process.processId()), number);
    }
    bool waitEnd(int ms) { return !running() || m_process.waitForFinished(ms); }

    // Ends the program if it still runs: asked first, then killed.
    void stop()
    {
        if (!running())
            return;
        signal(SIGTERM);
        if (!m_process.waitForFinished(20000)) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

private:
    QProcess m_process;
    QByteArray m_partial;
    QStringList m_lines;
};
