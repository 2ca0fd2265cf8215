#pragma once

// What the controller's servers read from their peers, free of sockets and
// of App, so that any bytes can be tried on them: OS2L objects, lines of the
// external-application server, tempo-link datagrams and the visualiser's
// commands.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// ---- OS2L ----
// One object of an OS2L stream (cut at its "}").
struct Os2lEvent
{
    enum Kind { None, Button, Fader, Beat };
    Kind kind = None;
    bool valid = false; // false: not a JSON object
    QString name; // Button: the button's name
    bool on = false; // Button: "state" is "on"
    int id = 0; // Fader: an integral number within 32 bits, else 0
    int percent = 0; // Fader: "param", held within 16 bits
};
Os2lEvent readOs2lEvent(const QByteArray &text);

// ---- External applications ----
// The "|" fields of one line, its "\r\n" taken off (a bare line feed stays).
QStringList readExtAppLine(const QByteArray &line);

// ---- Tempo link ----
struct LinkTimeline
{
    quint32 tempo = 0; // microseconds per beat
    quint32 beatOrigin = 0;
    quint32 timeOrigin = 0;
    qint16 bpm = 0;
};
enum class LinkDatagram { Ignored, TooLarge, Disconnect, Timeline };
// A datagram of the tempo link; timeline is filled for an alive message that
// carries a tempo within 16 bits.
LinkDatagram readLinkDatagram(const QByteArray &data, LinkTimeline *timeline);

// ---- Visualiser link ----
struct StagescopeCommand
{
    QString source; // "STAGESCOPE", "STAGESCOPE_EDITOR", "STAGESCOPE_QUIT"…
    QString command; // empty for a bare greeting
    QString fixture; // the fixture's name or Id, for the selections
    bool toggle = false; // a selection that adds to the others
};
StagescopeCommand readStagescopeDatagram(const QByteArray &data);
