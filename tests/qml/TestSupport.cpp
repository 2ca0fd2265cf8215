#include "TestSupport.h"

#include "App.h"
#include "BoardsForm.h"
#include "BrokenPng.h"
#include "Fixtures.h"
#include "GeneratorForm.h"
#include "PlainTexts.h"
#include "SvgBomb.h"
#include "WidgetFileDialog.h"

#include <RtMidi.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QMutexLocker>
#include <QNetworkDatagram>
#include <QQuickItem>
#include <QSaveFile>
#include <QSettings>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>
#include <QVariantMap>
#include <QWindow>

#include <algorithm>

namespace {
// The instance the static message handler appends to. The constructor sets it and the destructor
// clears it, so it is null while no TestSupport exists.
TestSupport *g_support = nullptr;
// The handler installed before capture began. Each message is passed on to it, and the destructor
// puts it back.
QtMessageHandler g_previousHandler = nullptr;
// Guards startCapture: installing twice would store messageHandler as its own predecessor, and it
// would then forward to itself without end.
bool g_capturing = false;
} // namespace

bool RecordingLauncher::startDetached(const QString &program, const QStringList &arguments)
{
    // Stores the program and its arguments as one list, program first. For example, ("player",
    // ["-x"]) is kept as ["player", "-x"]. Success is reported without starting anything.
    commands.append(QStringList {program} + arguments);
    return true;
}

// ---- FileHandlerStandIn ----

void FileHandlerStandIn::record(const QString &call)
{
    m_calls.append(call);
    emit callsChanged();
}

void FileHandlerStandIn::clearCalls()
{
    // Emits the change even when the list was already empty.
    m_calls.clear();
    emit callsChanged();
}

QVariantList FileHandlerStandIn::getFilesList(QString path)
{
    record("getFilesList " + path);
    // Keeps subfolders and .xml files, the latter named without the extension; other files are
    // dropped. Given folder "a", "b.xml" and "c.txt", the result is a (folder) and b (file).
    QList<QVariantMap> entries;
    const QFileInfoList infos
        = QDir(path).entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo &info : infos) {
        if (info.isDir())
            entries.append({{"name", info.fileName()}, {"isDir", true}});
        else if (info.fileName().endsWith(".xml", Qt::CaseInsensitive))
            entries.append({{"name", info.fileName().chopped(4)}, {"isDir", false}});
    }
    // Plain QString ordering is case-sensitive and mixes folders with files, so "Zeta" sorts
    // before "alpha".
    std::sort(entries.begin(), entries.end(), [](const QVariantMap &a, const QVariantMap &b) {
        return a.value("name").toString() < b.value("name").toString();
    });
    // Each map is wrapped in a QVariant so QML receives an array of objects.
    QVariantList result;
    for (const QVariantMap &entry : entries)
        result.append(entry);
    return result;
}

void FileHandlerStandIn::addFolder(QString path)
{
    record("addFolder " + path);
    // A failed mkdir is not reported; the call is recorded either way.
    QDir().mkdir(path);
}

bool FileHandlerStandIn::delFolder(QString path)
{
    record("delFolder " + path);
    // rmdir removes only an empty folder, so a folder with contents gives false.
    return QDir().rmdir(path);
}

void FileHandlerStandIn::renFolder(QString oldPath, QString newPath)
{
    record("renFolder " + oldPath + " " + newPath);
    // An existing target is left alone and the rename is skipped without notice.
    if (!QFileInfo::exists(newPath))
        QDir().rename(oldPath, newPath);
}

void FileHandlerStandIn::delFile(QString path)
{
    record("delFile " + path);
    // Paths arrive without the extension, like the names getFilesList returns, so ".xml" is added
    // here.
    QFile::remove(path + ".xml");
}

void FileHandlerStandIn::renFile(QString oldPath, QString newPath)
{
    record("renFile " + oldPath + " " + newPath);
    // Both names get ".xml" added, mirroring getFilesList's names.
    QFile::rename(oldPath + ".xml", newPath + ".xml");
}

// ---- TestSupport ----

TestSupport::TestSupport(QObject *parent)
    : QObject(parent)
{
    // The last constructed instance wins; the static message handler has no other way to find it.
    g_support = this;
}

// An RtMidi input on the JACK API with a virtual port "in" under the client name "Test Monitor".
// Its constructor may throw RtMidiError, which startMidiMonitor catches.
struct TestSupport::MidiMonitor
{
    MidiMonitor()
        : port(RtMidi::UNIX_JACK, "Test Monitor")
    {
        // Keeps system-exclusive, timing and active-sensing messages rather than letting RtMidi
        // drop them.
        port.ignoreTypes(false, false, false);
        // The callback is set before the port opens, so no message arrives unhandled.
        port.setCallback(&MidiMonitor::received, this);
        port.openVirtualPort("in");
    }
    // RtMidi calls this on its own thread, so messages is guarded by the mutex that midiMonitored
    // also takes.
    static void received(double, std::vector<unsigned char> *message, void *self)
    {
        auto *monitor = static_cast<MidiMonitor *>(self);
        QVariantList bytes;
        // Bytes become ints so QML sees numbers: 0x90 0x3C 0x64 is stored as [144, 60, 100].
        for (unsigned char byte : *message)
            bytes.append(int(byte));
        QMutexLocker locker(&monitor->mutex);
        monitor->messages.append(QVariant(bytes));
    }
    RtMidiIn port;
    mutable QMutex mutex;
    QVariantList messages;
};

TestSupport::~TestSupport()
{
    // The port closes and the server stops before capture ends.
    stopMidiMonitor();
    // After the earlier handler is restored, messageHandler is no longer called, so clearing
    // g_support afterwards is safe.
    if (g_capturing)
        qInstallMessageHandler(g_previousHandler);
    g_capturing = false;
    g_support = nullptr;
}

void TestSupport::startCapture()
{
    if (g_capturing)
        return;
    g_capturing = true;
    // qInstallMessageHandler returns the handler it replaces; it is kept so messages can be
    // forwarded.
    g_previousHandler = qInstallMessageHandler(messageHandler);
}

void TestSupport::messageHandler(
    QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // The offscreen platform the tests run on tells of each window feature it
    // lacks when a widget window (a file dialog) shows: a limit of the test
    // platform, not of the program.
    if (message.startsWith(QLatin1String("This plugin does not support ")))
        return;
    // The pointer is read once into a local. With no instance alive, the message is only
    // forwarded.
    if (TestSupport *support = g_support) {
        // Messages may come from any thread, so both lists are guarded by m_logMutex, which every
        // reader below takes as well.
        QMutexLocker locker(&support->m_logMutex);
        support->m_log.append(message);
        // Debug and info messages go only to the log; warnings, criticals and fatals go to both
        // lists.
        if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
            support->m_problems.append(message);
    }
    // Forwarding keeps the messages in the normal test output.
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

QVariantList TestSupport::launched() const
{
    QVariantList result;
    // One string list per startDetached call, in call order.
    for (const QStringList &command : m_launcher.commands)
        result.append(command);
    return result;
}

void TestSupport::clearRecordings()
{
    // The log, problems and file-handler calls are not touched; each has its own clear call.
    m_launcher.commands.clear();
    m_openedUrls.clear();
    m_quitRequests = 0;
    m_exitRequests.clear();
}

void TestSupport::openUrl(const QUrl &url)
{
    m_openedUrls.append(url.toString());
}

void TestSupport::recordQuit()
{
    ++m_quitRequests;
}

void TestSupport::recordExit(int code)
{
    m_exitRequests.append(code);
}

QString TestSupport::showPath() const
{
    // Empty before setApp; makeScratchFolder would then create its folder relative to the working
    // directory.
    return m_app ? m_app->lightShowPath() : QString();
}

QString TestSupport::userDataPath() const
{
    return m_app ? m_app->config().userDataPath : QString();
}

QString TestSupport::setInstallationPath(const QString &path)
{
    if (!m_app || !m_app->fixtures())
        return QString();
    // The previous folder is returned so a test can restore it afterwards.
    const QString previous = m_app->fixtures()->installationPath();
    m_app->fixtures()->setInstallationPath(path);
    return previous;
}

int TestSupport::patchWrites() const
{
    return m_app && m_app->fixtures() ? m_app->fixtures()->patchWrites() : 0;
}

bool TestSupport::patchWritePending() const
{
    return m_app && m_app->fixtures() && m_app->fixtures()->hasPendingSave();
}

int TestSupport::generatorPlayTime() const
{
    // -1 tells "no generator form" apart from a play time of zero.
    GeneratorForm *form = m_app ? m_app->generatorForm() : nullptr;
    if (!form)
        return -1;
    // The time is read while holding the form's own mutex, so no other holder of that lock changes
    // the project during the read.
    QMutexLocker locker(form->mutex());
    return int(form->project()->time);
}

QString TestSupport::makeScratchFolder()
{
    // The counter makes each name new within a run: scratch1/, scratch2/ and so on. A folder of
    // that name left by an earlier run is removed first, so the result starts empty.
    const QString path = showPath() + QString("scratch%1/").arg(++m_scratchCount);
    QDir(path).removeRecursively();
    // An empty string means mkpath failed.
    return QDir().mkpath(path) ? path : QString();
}

bool TestSupport::makeFolder(const QString &path)
{
    return QDir().mkpath(path);
}

bool TestSupport::makeFile(const QString &path, const QString &content)
{
    // Parent folders are created first. If that fails, it shows up as open failing.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any old file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(content.toUtf8());
    return file.commit();
}

bool TestSupport::makeLink(const QString &target, const QString &link)
{
    QDir().mkpath(QFileInfo(link).absolutePath());
    return QFile::link(target, link);
}

bool TestSupport::makeSilentWav(const QString &path, int milliseconds)
{
    // 44.1 frames per millisecond in integer steps: 1000 ms gives 1000 × 441 / 10 = 44100 frames,
    // which is 176400 data bytes at 4 bytes a frame. Negative lengths count as 0.
    const quint32 frames = quint32(qMax(0, milliseconds)) * 441 / 10;
    const quint32 dataSize = frames * 4;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // The RIFF size counts everything after this field: the 4-byte WAVE tag, the 24-byte fmt chunk
    // and the 8-byte data header (36 bytes), plus the samples.
    out << quint32(36 + dataSize);
    out.writeRawData("WAVEfmt ", 8);
    // PCM, 2 channels, 44100 Hz, 176400 bytes a second, 4-byte frames, 16 bits.
    out << quint32(16) << quint16(1) << quint16(2) << quint32(44100) << quint32(176400)
        << quint16(4) << quint16(16);
    out.writeRawData("data", 4);
    out << dataSize;
    // All-zero samples are silence in signed 16-bit PCM.
    bytes.append(QByteArray(int(dataSize), '\0'));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bytes);
    return file.commit();
}

bool TestSupport::exists(const QString &path) const
{
    return QFileInfo::exists(path);
}

QString TestSupport::readFile(const QString &path) const
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool TestSupport::makePicture(const QString &path, int width, int height, const QString &format)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // "broken PNG" selects a mode here; it is not a Qt image format name.
    if (format == QLatin1String("broken PNG")) {
        const QByteArray bytes = brokenpng::bytes(width, height);
        QSaveFile file(path);
        // Fails on empty bytes, a short write or a failed commit; in each case no file replaces
        // the target.
        return !bytes.isEmpty() && file.open(QIODevice::WriteOnly)
            && file.write(bytes) == bytes.size() && file.commit();
    }
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QSaveFile file(path);
    // The format string goes straight to QImage::save. An unknown format makes save fail, commit
    // is never reached, and nothing is written.
    return file.open(QIODevice::WriteOnly) && picture.save(&file, format.toLatin1().constData())
        && file.commit();
}

bool TestSupport::makeSvgBomb(const QString &path, int mebibytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // The file appears only when svgbomb::write reports success, because commit is reached only
    // then.
    return file.open(QIODevice::WriteOnly) && svgbomb::write(file, mebibytes) && file.commit();
}

QString TestSupport::fileDigest(const QString &path) const
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // addData reads the file to its end and returns false on a read error. A missing or unreadable
    // file gives an empty digest.
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return QString();
    // Lower-case hex of the 20 hash bytes: 40 characters.
    return QString::fromLatin1(hash.result().toHex());
}

bool TestSupport::removeAll(const QString &path)
{
    const QFileInfo info(path);
    // A folder is removed with everything in it; anything else is removed as a single file.
    if (info.isDir())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

QStringList TestSupport::entriesOf(const QString &path) const
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QVariant TestSupport::readSetting(const QString &key) const
{
    // The default QSettings uses the application's organisation and name. A fresh object per call
    // writes its changes when it is destroyed.
    return QSettings().value(key);
}

void TestSupport::writeSetting(const QString &key, const QVariant &value)
{
    QSettings().setValue(key, value);
}

void TestSupport::clearSettings()
{
    QSettings().clear();
}

QVariant TestSupport::readParam(const QString &group, const QString &key) const
{
    if (!m_app)
        return QVariant();
    // param.ini is a separate INI file at App's path, not the default store above.
    QSettings param(m_app->paramIniPath(), QSettings::IniFormat);
    param.beginGroup(group);
    // The value is read as "group/key".
    return param.value(key);
}

void TestSupport::writeParam(const QString &group, const QString &key, const QVariant &value)
{
    if (!m_app)
        return;
    QSettings param(m_app->paramIniPath(), QSettings::IniFormat);
    param.beginGroup(group);
    param.setValue(key, value);
}

QStringList TestSupport::logLines() const
{
    QMutexLocker locker(&m_logMutex);
    // Returns a copy taken under the lock.
    return m_log;
}

bool TestSupport::logContains(const QString &text) const
{
    QMutexLocker locker(&m_logMutex);
    // Substring match: true if any line contains the text anywhere.
    return std::any_of(
        m_log.cbegin(), m_log.cend(), [&text](const QString &line) { return line.contains(text); });
}

void TestSupport::clearLog()
{
    QMutexLocker locker(&m_logMutex);
    m_log.clear();
}

QStringList TestSupport::problems() const
{
    QMutexLocker locker(&m_logMutex);
    return m_problems;
}

void TestSupport::clearProblems()
{
    QMutexLocker locker(&m_logMutex);
    m_problems.clear();
}

QVariantMap TestSupport::midiClock() const
{
    if (!m_app)
        return {};
    return {{"on", m_app->midiClockOn()}, {"device", int(m_app->midiClockDevice())},
        {"divisor", int(m_app->midiClockDivisor())}};
}

int TestSupport::dmxValue(int channel) const
{
    // Channels are absolute. The third channel of the second universe, for example, is 1 ×
    // kUniverseSize + 2. Out-of-range channels and a missing App give -1.
    if (!m_app || channel < 0 || channel >= kMaxUniverses * kUniverseSize)
        return -1;
    // The markup may hold the engine itself (lockDmxStream); then no tick
    // writes and the value can be read as it is.
    const bool locked = m_app->dmxMutex()->tryLock(2000);
    const int value = m_app->dmxOutputValue(channel);
    if (locked)
        m_app->dmxMutex()->unlock();
    return value;
}

bool TestSupport::connectVisualiser()
{
    if (!m_app)
        return false;
    // Binds once to a free loopback port. Later calls reuse the socket, so the program always sees
    // the same sender port.
    if (m_visualiser.state() != QAbstractSocket::BoundState
        && !m_visualiser.bind(QHostAddress::LocalHost, 0))
        return false;
    // writeDatagram returns -1 on failure, so true means bytes went out.
    return m_visualiser.writeDatagram(
               "STAGESCOPE|HELLO", QHostAddress::LocalHost, m_app->config().stagescopePort)
        > 0;
}

QStringList TestSupport::visualiserTexts()
{
    QStringList texts;
    while (m_visualiser.hasPendingDatagrams()) {
        // pendingDatagramSize gives -1 when nothing is pending, so it is clamped to 0.
        QByteArray data(int(qMax<qint64>(0, m_visualiser.pendingDatagramSize())), 0);
        m_visualiser.readDatagram(data.data(), data.size());
        // Datagrams starting "DMX|" are dropped; the rest are kept as UTF-8 text. This socket is
        // shared with visualiserReceived, so whichever reads first takes the datagrams.
        if (!data.startsWith("DMX|"))
            texts << QString::fromUtf8(data);
    }
    return texts;
}

QStringList TestSupport::notPlainTexts(QObject *root) const
{
    return PlainTexts::notPlain(root);
}

QStringList TestSupport::shownTexts(QObject *root) const
{
    QStringList found;
    PlainTexts::forEachObject(root, [&found](QObject *object) {
        auto *item = qobject_cast<QQuickItem *>(object);
        // Only visible QQuickItems of a text or text-input class count. Placeholder text inherits
        // QQuickText, so it must be excluded explicitly.
        if (item && item->isVisible()
            && (object->inherits("QQuickText") || object->inherits("QQuickTextInput"))
            && !object->inherits("QQuickPlaceholderText"))
            found << object->property("text").toString();
    });
    return found;
}

QString TestSupport::screenshotFolder() const
{
    // Empty when the variable is unset.
    return qEnvironmentVariable("CORVALUX_SCREENSHOTS");
}

// ---- Preferences ----

int TestSupport::startInterface()
{
    // Stopping first means a second start also clears the replies and the received texts.
    stopInterface();
    m_interface = std::make_unique<QUdpSocket>();
    // Port 0 lets the system pick a free port. On failure the socket is dropped and 0 is returned.
    if (!m_interface->bind(QHostAddress::LocalHost, 0)) {
        m_interface.reset();
        return 0;
    }
    connect(m_interface.get(), &QUdpSocket::readyRead, this, [this] {
        while (m_interface->hasPendingDatagrams()) {
            const QNetworkDatagram datagram = m_interface->receiveDatagram();
            const QString text = QString::fromUtf8(datagram.data());
            m_interfaceReceived.append(text);
            // The sender's port is remembered for sendToProgramFrom.
            m_interfaceClientPort = quint16(datagram.senderPort());
            // Only an exact whole-text match is answered: a reply set for "PING" does not answer
            // "PING\n".
            const auto reply = m_interfaceReplies.constFind(text);
            if (reply != m_interfaceReplies.cend())
                m_interface->writeDatagram(
                    reply->toUtf8(), QHostAddress::LocalHost, m_interfaceClientPort);
        }
    });
    return m_interface->localPort();
}

void TestSupport::stopInterface()
{
    m_interface.reset();
    m_interfaceReplies.clear();
    m_interfaceReceived.clear();
}

void TestSupport::setInterfaceReply(const QString &request, const QString &reply)
{
    m_interfaceReplies.insert(request, reply);
}

bool TestSupport::sendToProgramFrom(const QString &address, const QString &text)
{
    // False until the program has written to the interface at least once.
    if (m_interfaceClientPort == 0)
        return false;
    QUdpSocket socket;
    return socket.bind(QHostAddress(address), 0)
        && socket.writeDatagram(text.toUtf8(), QHostAddress::LocalHost, m_interfaceClientPort) >= 0;
}

QString TestSupport::extAppLogin(const QString &password)
{
    if (!m_app)
        return QString();
    // The server runs on this thread: wait in an event loop, not blocked.
    QTcpSocket socket;
    // The loop ends on the first complete line, on disconnection, or after 10 s.
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(&socket, &QTcpSocket::readyRead, &loop, [&socket, &loop] {
        if (socket.canReadLine())
            loop.quit();
    });
    connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    socket.connectToHost(QHostAddress::LocalHost, m_app->config().extAppPort);
    // Data written before the connection is up is buffered by the socket and sent once it
    // connects.
    socket.write(("HELLO|tester|" + password + "\r\n").toUtf8());
    timeout.start(10000);
    loop.exec();
    // Only the first line is returned; it is empty after a timeout or a disconnect without an
    // answer.
    const QString line
        = socket.canReadLine() ? QString::fromUtf8(socket.readLine()).trimmed() : QString();
    // abort drops the connection at once, without a clean close.
    socket.abort();
    return line;
}

int TestSupport::midiDeviceCount(bool input) const
{
    if (!m_app)
        return -1;
    // The sizes of App's current input or output device lists.
    return int(input ? m_app->midiInDevices()->size() : m_app->midiOutDevices()->size());
}

void TestSupport::removeParam(const QString &group, const QString &key)
{
    if (!m_app)
        return;
    QSettings param(m_app->paramIniPath(), QSettings::IniFormat);
    // An empty key removes the whole group; ("Net", "port") removes only "Net/port".
    param.remove(key.isEmpty() ? group : group + "/" + key);
}

// ---- loopback peers ----

bool TestSupport::greetVisualiser()
{
    if (!m_app)
        return false;
    if (m_visualiser.state() != QAbstractSocket::BoundState
        && !m_visualiser.bind(QHostAddress::LocalHost, 0))
        return false;
    // Starts the received list afresh from this greeting. Unlike connectVisualiser's, this
    // greeting ends with a "|".
    m_visualiserReceived.clear();
    return m_visualiser.writeDatagram(
               "STAGESCOPE|HELLO|", QHostAddress::LocalHost, m_app->config().stagescopePort)
        > 0;
}

QStringList TestSupport::visualiserReceived()
{
    // Drains pending datagrams into the kept list, DMX frames included, and returns everything
    // received since the greeting.
    while (m_visualiser.hasPendingDatagrams())
        m_visualiserReceived.append(QString::fromLatin1(m_visualiser.receiveDatagram().data()));
    return m_visualiserReceived;
}

void TestSupport::leaveVisualiser()
{
    // The quit is sent only from a bound socket and when App is set.
    if (m_app && m_visualiser.state() == QAbstractSocket::BoundState)
        m_visualiser.writeDatagram(
            "STAGESCOPE|QUIT", QHostAddress::LocalHost, m_app->config().stagescopePort);
    m_visualiserReceived.clear();
}

bool TestSupport::sendAsVisualiser(const QString &text, bool fromOtherPort)
{
    if (!m_app)
        return false;
    const QByteArray data = text.toLatin1();
    if (!fromOtherPort) {
        // From the greeted socket only once it is bound, so the program sees the greeted sender.
        return m_visualiser.state() == QAbstractSocket::BoundState
            && m_visualiser.writeDatagram(
                   data, QHostAddress::LocalHost, m_app->config().stagescopePort)
            > 0;
    }
    // A temporary socket on a new port, closed when this returns.
    QUdpSocket other;
    return other.bind(QHostAddress::LocalHost, 0)
        && other.writeDatagram(data, QHostAddress::LocalHost, m_app->config().stagescopePort) > 0;
}

QString TestSupport::serveHttp(const QString &body)
{
    // Each call replaces the body. The server starts once, so later calls return the same address
    // and only change the answer.
    m_httpBody = body.toUtf8();
    if (!m_httpServer.isListening()) {
        if (!m_httpServer.listen(QHostAddress::LocalHost, 0))
            return QString();
        connect(&m_httpServer, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_httpServer.nextPendingConnection()) {
                ++m_httpConnections;
                // The socket is deleted after its peer disconnects.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // The whole request head first; the answer closes the link.
                    QByteArray head = socket->property("head").toByteArray() + socket->readAll();
                    socket->setProperty("head", head);
                    if (!head.contains("\r\n\r\n"))
                        return;
                    ++m_httpRequests;
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n"
                                  "Connection: close\r\nContent-Length: "
                        + QByteArray::number(m_httpBody.size()) + "\r\n\r\n" + m_httpBody);
                    // disconnectFromHost sends the pending answer before closing.
                    socket->disconnectFromHost();
                });
            }
        });
    }
    // The path is only for show: every path gets the same answer.
    return QString("http://127.0.0.1:%1/version").arg(m_httpServer.serverPort());
}

void TestSupport::sendKey(QObject *window, int key, bool release, bool autoRepeat)
{
    auto *target = qobject_cast<QWindow *>(window);
    if (!target)
        return;
    // Qt::Key_A to Key_Z equal the codes of 'A' to 'Z', so letters carry their upper-case text;
    // other keys carry none.
    const QString text = key >= Qt::Key_A && key <= Qt::Key_Z ? QString(QChar(key)) : QString();
    QKeyEvent event(
        release ? QEvent::KeyRelease : QEvent::KeyPress, key, Qt::NoModifier, text, autoRepeat);
    // sendEvent delivers the event synchronously, before this returns.
    QCoreApplication::sendEvent(target, &event);
}

// ---- MIDI input as App receives it ----

void TestSupport::midiIn(int device, int channel, int command, int data1, int data2)
{
    // Each value is cut to 8 bits, so 300 arrives as 44.
    if (m_app)
        m_app->midiInMessage(
            quint8(device), quint8(channel), quint8(command), quint8(data1), quint8(data2));
}

bool TestSupport::midiLearning() const
{
    return m_app && m_app->midiLearning();
}

bool TestSupport::copyFile(const QString &from, const QString &to)
{
    // QFile::copy does not overwrite an existing file, so the target is removed first.
    QFile::remove(to);
    return QFile::copy(from, to);
}

bool TestSupport::startMidiMonitor()
{
    stopMidiMonitor();
    // Only when App uses the JACK MIDI API; otherwise false, with no server started.
    if (App::midiApiName() != "jack")
        return false;
    // A server of our own name, so parallel runs never meet.
    const QString name = QString("corvalux-qml-%1").arg(QCoreApplication::applicationPid());
    // Set in this process, so both jackd and the RtMidi client made afterwards use this server
    // name.
    qputenv("JACK_DEFAULT_SERVER", name.toUtf8());
    qputenv("JACK_NO_AUDIO_RESERVATION", "1");
    m_jack = std::make_unique<QProcess>();
    m_jack->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // jackd without realtime scheduling, on the dummy backend, under the chosen name.
    m_jack->start("jackd", {"-r", "-n", name, "-d", "dummy"});
    // RtMidi crashes opening a port without a server: wait until it answers.
    QDeadlineTimer deadline(30000);
    bool running = false;
    // Polls jack_lsp every 100 ms until it exits normally with code 0. It gives up after 30 s or
    // once jackd stops running.
    while (m_jack->waitForStarted(10000) && !deadline.hasExpired()
        && m_jack->state() == QProcess::Running) {
        QProcess probe;
        probe.start("jack_lsp", {});
        if (probe.waitForFinished(5000) && probe.exitStatus() == QProcess::NormalExit
            && probe.exitCode() == 0) {
            running = true;
            break;
        }
        QThread::msleep(100);
    }
    // On failure the server is stopped and the variable unset.
    if (!running) {
        stopMidiMonitor();
        return false;
    }
    try {
        m_midiMonitor = std::make_unique<MidiMonitor>();
    } catch (const RtMidiError &) {
        stopMidiMonitor();
        return false;
    }
    return true;
}

QVariantList TestSupport::midiMonitored() const
{
    if (!m_midiMonitor)
        return {};
    // The copy is made under the mutex the RtMidi callback takes.
    QMutexLocker locker(&m_midiMonitor->mutex);
    return m_midiMonitor->messages;
}

void TestSupport::stopMidiMonitor()
{
    // The port closes before its server stops.
    m_midiMonitor.reset();
    if (m_jack) {
        // A polite stop first, then a kill if jackd has not exited within 5 s.
        m_jack->terminate();
        if (!m_jack->waitForFinished(5000)) {
            m_jack->kill();
            m_jack->waitForFinished(5000);
        }
        m_jack.reset();
    }
    // Unset so later RtMidi clients do not look for the stopped server.
    qunsetenv("JACK_DEFAULT_SERVER");
}

// ---- board items driven from outside ----

bool TestSupport::os2lSend(const QString &text)
{
    if (!m_app)
        return false;
    // A connected client is reused. Otherwise a new socket waits up to 5 s to connect.
    if (!m_os2lClient || m_os2lClient->state() != QAbstractSocket::ConnectedState) {
        m_os2lClient = std::make_unique<QTcpSocket>();
        m_os2lClient->connectToHost(QHostAddress::LocalHost, m_app->config().os2lPort);
        if (!m_os2lClient->waitForConnected(5000))
            return false;
    }
    m_os2lClient->write(text.toUtf8());
    // True once the bytes reach the system within 5 s; it says nothing about the program reading
    // them.
    return m_os2lClient->waitForBytesWritten(5000);
}

void TestSupport::midiTriggerItem(const QString &itemId, int control, int data2)
{
    if (!m_app || !m_app->boardsForm())
        return;
    MidiTrigger trigger;
    trigger.itemId = itemId;
    trigger.command = 11;
    // control is cut to qint8 and data2 to quint8 before the form sees them.
    trigger.control = qint8(control);
    m_app->boardsForm()->midiTriggerItem(trigger, quint8(data2));
}

// ---- end board items driven from outside ----

bool TestSupport::fileDialogShown() const
{
    // shown() gives the dialog currently shown, or null when there is none.
    return WidgetFileDialog::shown() != nullptr;
}

QString TestSupport::fileDialogTitle() const
{
    const QFileDialog *dialog = WidgetFileDialog::shown();
    return dialog ? dialog->windowTitle() : QString();
}

QString TestSupport::fileDialogFolder() const
{
    const QFileDialog *dialog = WidgetFileDialog::shown();
    return dialog ? dialog->directory().absolutePath() : QString();
}

QStringList TestSupport::fileDialogNames() const
{
    return WidgetFileDialog::listedNames(WidgetFileDialog::shown());
}

QStringList TestSupport::fileDialogFilters() const
{
    const QFileDialog *dialog = WidgetFileDialog::shown();
    return dialog ? dialog->nameFilters() : QStringList();
}

bool TestSupport::fileDialogType(const QString &text)
{
    // The shown dialog is passed as it is, null included, to the helpers in this and the next two
    // methods.
    return WidgetFileDialog::typeAndEnter(WidgetFileDialog::shown(), text);
}

bool TestSupport::fileDialogClick(const QString &name, bool twice)
{
    return WidgetFileDialog::clickRow(WidgetFileDialog::shown(), name, twice);
}

bool TestSupport::fileDialogAccept()
{
    return WidgetFileDialog::accept(WidgetFileDialog::shown());
}

bool TestSupport::fileDialogGrab(const QString &path) const
{
    QFileDialog *dialog = WidgetFileDialog::shown();
    // grab renders the dialog's widget. save picks the image format from the path's extension and
    // returns false on failure.
    return dialog && dialog->grab().save(path);
}
