// What the visualiser reads from the controller over its link, as a whole
// session: the light-show lines (show name, universes, model, patch and
// colour texts, end) and the datagrams (commands, selections, DMX frames),
// through the scene controller that acts on them.
//
// The input is cut at each byte 0xFF into messages; a message's first byte
// tells a line (even) from a datagram (odd), the rest is its content.

#include "Communication.h"
#include "FuzzSupport.h"
#include "SceneManager.h"

#include <QDir>
#include <QSettings>

using namespace stagescope;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::setUp(argc, argv);
    // The link tries its controller at start: a closed port on loopback,
    // refused at once.
    QSettings param(
        QDir::homePath() + QStringLiteral("/Corvalux_II/param.ini"), QSettings::IniFormat);
    param.setValue(QStringLiteral("Stagescope/AddressIP"), QStringLiteral("127.0.0.1"));
    param.setValue(QStringLiteral("Stagescope/PortTCP"), 1);
    param.setValue(QStringLiteral("Stagescope/PortUDP"), 1);
    param.sync();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    {
        SceneManager scene;
        Communication *link = scene.getCommunication();
        FUZZ_EXPECT(link);
        for (const QByteArray &message : Fuzz::reads(data, size)) {
            if (message.isEmpty())
                continue;
            const QByteArray content = message.mid(1);
            if (message.at(0) & 1)
                link->handleDatagram(content);
            else
                link->handleLine(QString::fromUtf8(content));
            if (!scene.getCommunication())
                break;
        }
    }
    // Shows named by the input make folders: gone before the next one.
    QDir(QDir::homePath() + QStringLiteral("/Corvalux_II/LightShows")).removeRecursively();
    return 0;
}
