// Runs the real DMX tick of a whole App with 10 patched universes and all
// layers routed to the outputs, and reports how far the tick period strays
// from 50 ms. The tick is observed where it ends up: the Art-Net packets of
// universe 1, received on loopback.
//
// Usage: dmx_tick_steadiness [seconds]   (default 60, or DMX_TICK_SECONDS)
// DMX_TICK_NO_WORKER=1 leaves the generator worker out, to tell its share.
// Run it inside a private network namespace, like every program here.

#include "App.h"
#include "DmxBenchPatch.h"
#include "FadersForm.h"
#include "FixturesForm.h"
#include "GeneratorForm.h"
#include "GroupsForm.h"
#include "Live.h"

#include <QApplication>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>

#include "TestConfig.h"
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

// The machine's load averages (1, 5 and 15 minutes), as the kernel gives them.
QByteArray loadAverage()
{
    QFile file("/proc/loadavg");
    if (!file.open(QIODevice::ReadOnly))
        return "unknown";
    return file.readLine().split(' ').mid(0, 3).join(' ');
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto index = std::size_t(p * double(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setApplicationName("CorvaluxTickTool");
    int seconds = qEnvironmentVariableIsSet("DMX_TICK_SECONDS")
        ? qEnvironmentVariableIntValue("DMX_TICK_SECONDS")
        : 60;
    if (argc > 1)
        seconds = QString::fromLocal8Bit(argv[1]).toInt();
    seconds = std::max(seconds, 1);

    // The node: a thread of its own, so the GUI thread's work does not delay
    // the time stamps. It binds a free port itself; App sends to the port
    // it got.
    std::atomic<bool> stop {false};
    std::atomic<bool> listening {false};
    std::atomic<quint16> nodePort {0};
    std::vector<Clock::time_point> stamps;
    stamps.reserve(std::size_t(seconds) * 25);
    std::thread node([&] {
        QUdpSocket socket;
        if (!socket.bind(QHostAddress::LocalHost, 0, QUdpSocket::DontShareAddress)) {
            std::fprintf(stderr, "cannot bind the node port\n");
            listening = true;
            return;
        }
        nodePort = socket.localPort();
        listening = true;
        char packet[600];
        while (!stop) {
            if (!socket.waitForReadyRead(100))
                continue;
            while (socket.hasPendingDatagrams()) {
                const qint64 size = socket.readDatagram(packet, sizeof(packet));
                if (size == 530 && packet[14] == 0)
                    stamps.push_back(Clock::now());
            }
        }
    });
    while (!listening)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    QTemporaryDir data;
    const AppConfig config = testConfigWithArtNet(data.path(), nodePort);

    {
        App app(&application, nullptr, config);
        DmxBenchPatch::patch(*app.fixtures(), "127.0.0.1");
        app.updateNbUniverses();
        app.buildArtNetMap();

        app.lockDmxStream(true);
        // The layers as their owners would publish them.
        static PageBuffer buffers[5];
        PageBuffer *const layers[5]
            = {&buffers[0], &buffers[1], &buffers[2], &buffers[3], &buffers[4]};
        DmxBenchPatch::fill(layers);
        const PublishedLayer *published[5] = {&app.fadersForm()->publishedLayer(),
            &app.fixturesForm()->publishedLayer(), &app.groupsForm()->publishedLayer(),
            &app.generatorForm()->publishedLayer(), &app.live()->publishedLayer()};
        for (int i = 0; i < 5; ++i)
            const_cast<PublishedLayer *>(published[i])->publish(buffers[i]);
        for (int i = 0; i < 5; ++i)
            app.streamDMXFlags()[i] = true;
        // The generator worker runs on every tick, as while a show plays.
        app.showBeamsFlags()[3] = !qEnvironmentVariableIsSet("DMX_TICK_NO_WORKER");
        app.lockDmxStream(false);

        // The sources mark the output due more often than the tick runs.
        QTimer sources;
        QObject::connect(&sources, &QTimer::timeout, [&app] { app.updateDmxOutput(); });
        sources.start(10);

        std::printf("running the tick for %d s, load average %s (of %d cores)...\n", seconds,
            loadAverage().constData(), QThread::idealThreadCount());
        std::fflush(stdout);
        QTimer::singleShot(seconds * 1000, &application, &QCoreApplication::quit);
        application.exec();
    }
    stop = true;
    node.join();

    std::vector<double> deviations;
    for (std::size_t i = 1; i < stamps.size(); ++i) {
        const double period
            = std::chrono::duration<double, std::milli>(stamps[i] - stamps[i - 1]).count();
        deviations.push_back(std::abs(period - 50.0));
    }
    if (deviations.empty()) {
        std::printf("no ticks observed\n");
        return 1;
    }
    std::printf("ticks observed: %zu, load average at the end %s\n", stamps.size(),
        loadAverage().constData());
    std::printf("deviation from 50 ms: median %.3f ms, p99 %.3f ms, max %.3f ms\n",
        percentile(deviations, 0.5), percentile(deviations, 0.99),
        *std::max_element(deviations.begin(), deviations.end()));
    return 0;
}
