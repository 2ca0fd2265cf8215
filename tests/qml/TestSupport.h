#pragma once

#include "Launcher.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTcpServer>
#include <QUdpSocket>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

class QUdpSocket;

class App;

// Records what Corvalux would start instead of starting it.
class RecordingLauncher : public Launcher
{
public:
    bool startDetached(const QString &program, const QStringList &arguments) override;
    QList<QStringList> commands;
};

// The file-browser methods of the application handler, on the real file
// system, recording each call. Stands in for appFormHandler in the
// configuration that tests the file requester without the real handler.
class FileHandlerStandIn : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList calls READ calls NOTIFY callsChanged)

public:
    using QObject::QObject;

    QStringList calls() const { return m_calls; }
    Q_INVOKABLE void clearCalls();

    Q_INVOKABLE QVariantList getFilesList(QString path);
    Q_INVOKABLE void addFolder(QString path);
    Q_INVOKABLE bool delFolder(QString path);
    Q_INVOKABLE void renFolder(QString oldPath, QString newPath);
    Q_INVOKABLE void delFile(QString path);
    Q_INVOKABLE void renFile(QString oldPath, QString newPath);

signals:
    void callsChanged();

private:
    void record(const QString &call);
    QStringList m_calls;
};

// The test functions the markup tests call as `testSupport`: recordings of
// the fakes, files and folders, the stores, the debug log and the DMX output.
class TestSupport : public QObject
{
    Q_OBJECT

public:
    explicit TestSupport(QObject *parent = nullptr);
    ~TestSupport() override;

    void setApp(App *app) { m_app = app; }
    RecordingLauncher *launcher() { return &m_launcher; }

    // From here on every message is recorded (and passed on to the test log).
    Q_INVOKABLE void startCapture();

    // ---- recordings ----
    Q_INVOKABLE QVariantList launched() const;
    Q_INVOKABLE QStringList openedUrls() const { return m_openedUrls; }
    Q_INVOKABLE int quitRequests() const { return m_quitRequests; }
    Q_INVOKABLE QVariantList exitRequests() const { return m_exitRequests; }
    Q_INVOKABLE void clearRecordings();

    // ---- files (absolute paths) ----
    Q_INVOKABLE QString showPath() const;
    Q_INVOKABLE QString userDataPath() const;
    // A new empty folder below the light show, ending in "/".
    Q_INVOKABLE QString makeScratchFolder();
    Q_INVOKABLE bool makeFolder(const QString &path);
    Q_INVOKABLE bool makeFile(const QString &path, const QString &content = QString());
    // A symbolic link at link to target (which need not exist).
    Q_INVOKABLE bool makeLink(const QString &target, const QString &link);
    // A silent 16-bit stereo 44100 Hz WAV file of that length (timeline sound files).
    Q_INVOKABLE bool makeSilentWav(const QString &path, int milliseconds);
    Q_INVOKABLE bool exists(const QString &path) const;
    Q_INVOKABLE QString readFile(const QString &path) const;
    // A picture of one colour, written in the format ("PNG", "JPEG"); or,
    // with "broken PNG", a PNG whose header is whole and body broken.
    Q_INVOKABLE bool makePicture(const QString &path, int width, int height, const QString &format);
    // A compressed SVG drawing that unpacks to that many MiB of spaces,
    // made from a small buffer.
    Q_INVOKABLE bool makeSvgBomb(const QString &path, int mebibytes);
    // The file's bytes as SHA-1 in hex (empty for a file that cannot be
    // read), to compare binary files byte for byte.
    Q_INVOKABLE QString fileDigest(const QString &path) const;
    Q_INVOKABLE bool removeAll(const QString &path);
    // The names in a folder, hidden ones included, sorted.
    Q_INVOKABLE QStringList entriesOf(const QString &path) const;

    // ---- installation data ----
    // Points the fixture store at another installation folder (icon
    // library, bank); returns the folder it used before.
    Q_INVOKABLE QString setInstallationPath(const QString &path);
    // How many times the patch file was written so far, and whether a
    // write waits for the end of the event loop's turn.
    Q_INVOKABLE int patchWrites() const;
    Q_INVOKABLE bool patchWritePending() const;
    // The generator's play time in milliseconds: it advances only while the
    // project plays, whatever else makes the generator step.
    Q_INVOKABLE int generatorPlayTime() const;

    // ---- stores ----
    Q_INVOKABLE QVariant readSetting(const QString &key) const;
    Q_INVOKABLE void writeSetting(const QString &key, const QVariant &value);
    Q_INVOKABLE void clearSettings();
    Q_INVOKABLE QVariant readParam(const QString &group, const QString &key) const;
    Q_INVOKABLE void writeParam(const QString &group, const QString &key, const QVariant &value);

    // ---- log ----
    Q_INVOKABLE QStringList logLines() const;
    Q_INVOKABLE bool logContains(const QString &text) const;
    Q_INVOKABLE void clearLog();
    // Warnings and errors since the last clearProblems().
    Q_INVOKABLE QStringList problems() const;
    Q_INVOKABLE void clearProblems();

    Q_INVOKABLE QString environment(const QString &name) const
    {
        return qEnvironmentVariable(name.toUtf8().constData());
    }
    // Sets a variable of the test program's environment (empty: removes it),
    // for the stand-in libraries that read theirs on every call.
    Q_INVOKABLE void setEnvironment(const QString &name, const QString &value)
    {
        if (value.isEmpty())
            qunsetenv(name.toUtf8().constData());
        else
            qputenv(name.toUtf8().constData(), value.toUtf8());
    }
    // Where the screenshot files write their pictures (empty outside them).
    Q_INVOKABLE QString screenshotFolder() const;

    // The text items under root (its items, popups and the delegates of its
    // views) that do not show their text as plain text, a line each.
    Q_INVOKABLE QStringList notPlainTexts(QObject *root) const;
    // The texts that the visible text items and fields under root show
    // (found as notPlainTexts finds them), in no particular order.
    Q_INVOKABLE QStringList shownTexts(QObject *root) const;

    // ---- the file and folder dialogs, where the toolkit's widget dialog
    // stands in for the platform's own ----
    Q_INVOKABLE bool fileDialogShown() const;
    Q_INVOKABLE QString fileDialogTitle() const;
    // The folder it is in and the names it lists there.
    Q_INVOKABLE QString fileDialogFolder() const;
    Q_INVOKABLE QStringList fileDialogNames() const;
    // The kinds of files its type box offers.
    Q_INVOKABLE QStringList fileDialogFilters() const;
    // The text typed into its name field, then Enter.
    Q_INVOKABLE bool fileDialogType(const QString &text);
    // A click or a double click on the row of that name; false while it is
    // not listed.
    Q_INVOKABLE bool fileDialogClick(const QString &name, bool twice);
    // A click on its "Open" or "Choose" button.
    Q_INVOKABLE bool fileDialogAccept();
    // A picture of the dialog as it shows, written to path.
    Q_INVOKABLE bool fileDialogGrab(const QString &path) const;

    // ---- Keys ----
    // Sends a key press or release to a window, marked as an automatic
    // repeat when asked (the test library's key events never are).
    Q_INVOKABLE void sendKey(QObject *window, int key, bool release, bool autoRepeat);

    // ---- MIDI clock as App holds it: on, device, divisor ----
    Q_INVOKABLE QVariantMap midiClock() const;

    // ---- DMX ----
    // The value last output on an absolute channel (universe * 512 + channel).
    Q_INVOKABLE int dmxValue(int channel) const;

    // ---- Preferences: a network interface on loopback, the external
    // applications' login and the MIDI ports App holds ----
    // Starts an interface listening on 127.0.0.1 (the free port it took is
    // returned, 0 on failure) that answers each request text set with
    // setInterfaceReply and records every text it receives.
    Q_INVOKABLE int startInterface();
    Q_INVOKABLE void stopInterface();
    Q_INVOKABLE void setInterfaceReply(const QString &request, const QString &reply);
    Q_INVOKABLE QStringList interfaceReceived() const { return m_interfaceReceived; }
    Q_INVOKABLE void clearInterfaceReceived() { m_interfaceReceived.clear(); }
    // Sends a text to the socket that last wrote to the interface, from
    // another loopback address (as a stranger would).
    Q_INVOKABLE bool sendToProgramFrom(const QString &address, const QString &text);
    // Logs in on the external-application port with the password: the
    // server's first answer line ("HELLO", "ERROR|BAD PASSWORD"; "" for none).
    Q_INVOKABLE QString extAppLogin(const QString &password);
    // How many MIDI slots App opened at its last reading of the slots.
    Q_INVOKABLE int midiDeviceCount(bool input) const;
    // Removes a key of "param.ini", or the whole group for an empty key.
    Q_INVOKABLE void removeParam(const QString &group, const QString &key);
    // ---- end preferences ----
    // ---- a visualiser on loopback ----
    // Greets Corvalux as its visualiser from a socket of its own; false when
    // the socket cannot be bound or the greeting cannot be sent.
    Q_INVOKABLE bool connectVisualiser();
    // The texts received since the last call (DMX frames left out).
    Q_INVOKABLE QStringList visualiserTexts();
    // ---- end visualiser ----
    // ---- loopback peers ----
    // A visualiser on loopback that greets the controller; every datagram it
    // receives from then on is kept (Latin-1 text). Leaving sends its quit.
    Q_INVOKABLE bool greetVisualiser();
    Q_INVOKABLE QStringList visualiserReceived();
    Q_INVOKABLE void leaveVisualiser();
    // Sends a text to the controller's visualiser port from the greeted
    // socket, or from a fresh loopback socket on another port.
    Q_INVOKABLE bool sendAsVisualiser(const QString &text, bool fromOtherPort = false);
    // A web server on loopback that answers every request with `body`;
    // returns its address ("http://127.0.0.1:<port>/version").
    Q_INVOKABLE QString serveHttp(const QString &body);
    Q_INVOKABLE int httpRequests() const { return m_httpRequests; }
    // Connections to that server, a request sent on them or not.
    Q_INVOKABLE int httpConnections() const { return m_httpConnections; }
    // ---- end loopback peers ----
    // ---- MIDI input as App receives it ----
    // One message through App's input path (learning, then the triggers).
    Q_INVOKABLE void midiIn(int device, int channel, int command, int data1, int data2);
    Q_INVOKABLE bool midiLearning() const;
    // Copies a file (the board dialogs' pictures under names of any kind).
    Q_INVOKABLE bool copyFile(const QString &from, const QString &to);
    // A JACK server of the test's own and a MIDI input port on it, "Test
    // Monitor:in", that keeps what arrives; false when there is no JACK MIDI.
    Q_INVOKABLE bool startMidiMonitor();
    // What arrived since the start, one list of bytes per message.
    Q_INVOKABLE QVariantList midiMonitored() const;
    Q_INVOKABLE void stopMidiMonitor();
    // ---- end MIDI input ----
    // ---- board items driven from outside ----
    // Sends one OS2L text to the controller's OS2L port on loopback from a
    // client kept connected; false when it cannot connect or send.
    Q_INVOKABLE bool os2lSend(const QString &text);
    // Fires the item's MIDI trigger as an incoming message with `control`
    // (0 default, 4 knob, 5 wheel up, 6 wheel down) and second data byte.
    Q_INVOKABLE void midiTriggerItem(const QString &itemId, int control, int data2);
    // ---- end board items driven from outside ----

public slots:
    // The URL handler of QDesktopServices for http, https and file.
    void openUrl(const QUrl &url);
    void recordQuit();
    void recordExit(int code);

private:
    static void messageHandler(
        QtMsgType type, const QMessageLogContext &context, const QString &message);

    App *m_app = nullptr;
    RecordingLauncher m_launcher;
    QStringList m_openedUrls;
    int m_quitRequests = 0;
    QVariantList m_exitRequests;
    int m_scratchCount = 0;

    std::unique_ptr<QUdpSocket> m_interface;
    QHash<QString, QString> m_interfaceReplies;
    QStringList m_interfaceReceived;
    quint16 m_interfaceClientPort = 0;
    QUdpSocket m_visualiser;
    QStringList m_visualiserReceived;
    QTcpServer m_httpServer;
    QByteArray m_httpBody;
    int m_httpRequests = 0;
    int m_httpConnections = 0;
    std::unique_ptr<QTcpSocket> m_os2lClient;

    struct MidiMonitor;
    std::unique_ptr<MidiMonitor> m_midiMonitor;
    std::unique_ptr<QProcess> m_jack;

    mutable QMutex m_logMutex;
    QStringList m_log;
    QStringList m_problems;
};
