/*
 * Writes a generator project to XML and reads it back. The file holds a Params element with the
 * Duration, a Fixtures element with each Id and its reverse flags, and a Channels element with
 * each channel's settings and Points. Saving writes every channel point, and after it one
 * FixturePoint for each fixture whose copy differs from that point. Loading builds a separate
 * project: it keeps fixtures that initFixture accepts, has createChannels build the channels,
 * matches Channel elements to them by name, gives default points to channels left without any, and
 * only then replaces the caller's project. Numbers that fail to parse read as 0.
 */
#include "Generator.h"

#include "NestingDepth.h"
#include "ProjectName.h"
#include "SafeFile.h"

#include <QDebug>
#include <QDomDocument>
#include <QFile>

#include <cmath>

namespace {
// Booleans are written as these words. Reading compares against kTrue exactly, so any other text,
// "true" included, reads as false.
const QString kTrue = QStringLiteral("TRUE");
const QString kFalse = QStringLiteral("FALSE");

QString boolText(bool value)
{
    return value ? kTrue : kFalse;
}

// An unknown transition value gives null, so setTransition writes no attribute and the point reads
// back as TransitionPoint.
const char *transitionName(qint32 transition)
{
    switch (transition) {
    case GeneratorPoint::TransitionPoint:
        return "point";
    case GeneratorPoint::TransitionLine:
        return "line";
    case GeneratorPoint::TransitionCurve:
        return "curve";
    default:
        return nullptr;
    }
}

// Missing or unrecognised text falls back to TransitionPoint.
qint32 transitionFrom(const QString &text)
{
    if (text == QLatin1String("line"))
        return GeneratorPoint::TransitionLine;
    if (text == QLatin1String("curve"))
        return GeneratorPoint::TransitionCurve;
    return GeneratorPoint::TransitionPoint;
}

void appendText(
    QDomDocument &document, QDomElement &parent, const QString &tag, const QString &text)
{
    QDomElement element = document.createElement(tag);
    element.appendChild(document.createTextNode(text));
    parent.appendChild(element);
}

void setTransition(QDomElement &element, qint32 transition)
{
    if (const char *name = transitionName(transition))
        element.setAttribute(QStringLiteral("transition"), QLatin1String(name));
}

// Name, linkedId and disabled are not compared, so a fixture copy that differs only in these
// writes no FixturePoint.
bool differs(const GeneratorPoint &a, const GeneratorPoint &b)
{
    return a.x != b.x || a.y != b.y || a.time != b.time || a.value != b.value
        || a.transition != b.transition;
}

// A number that does not fit or is no number at all reads as 0.
qint32 toInt32(const QString &text)
{
    bool ok = false;
    const qint32 v = text.toInt(&ok);
    return ok ? v : 0;
}

// Text outside -32768..32767 fails toShort and reads as 0.
qint16 toInt16(const QString &text)
{
    bool ok = false;
    const qint16 v = text.toShort(&ok);
    return ok ? v : 0;
}

// Infinity and "nan" are no percentage: they read as 0, as no number does.
float toReal(const QString &text)
{
    bool ok = false;
    const float v = text.toFloat(&ok);
    return ok && std::isfinite(v) ? v : 0.0f;
}

// A missing time takes previousTime. For a FixturePoint that is the time of the Point just before
// it, which is how a copy with the channel's time is saved without one. A first Point without a
// time gets 0.
GeneratorPoint readPoint(const QDomElement &element, qint32 previousTime)
{
    GeneratorPoint point;
    point.name = element.attribute(QStringLiteral("name"));
    point.linkedId = element.attribute(QStringLiteral("linkedId"));
    point.disabled = element.attribute(QStringLiteral("disabled")) == kTrue;
    point.x = toInt32(element.attribute(QStringLiteral("x")));
    point.y = toInt32(element.attribute(QStringLiteral("y")));
    point.value = toInt32(element.attribute(QStringLiteral("value")));
    point.time = element.hasAttribute(QStringLiteral("time"))
        ? toInt32(element.attribute(QStringLiteral("time")))
        : previousTime;
    point.transition = transitionFrom(element.attribute(QStringLiteral("transition")));
    return point;
}

// k is the index of the last Point read. Each Point is appended to the channel and to every
// fixture's state for this channel, so a following FixturePoint can overwrite copy k of the one
// fixture whose Id matches. A FixturePoint before any Point is skipped, since k is still -1.
void readPoints(const QDomElement &points, GeneratorProject &project, GeneratorChannel &channel)
{
    const int c = channel.index;
    int k = -1;
    qint32 previousTime = 0;
    for (QDomElement e = points.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        // Parsed for every child element; tags other than Point and FixturePoint are read and then
        // dropped.
        const GeneratorPoint point = readPoint(e, previousTime);
        if (e.tagName() == QLatin1String("Point")) {
            channel.points.append(point);
            for (GeneratorFixture &fixture : project.fixtures) {
                if (c >= 0 && c < fixture.channels.size())
                    fixture.channels[c].points.append(point);
            }
            ++k;
            // Only Points advance previousTime, so a FixturePoint never shifts the time that later
            // Points inherit.
            previousTime = point.time;
        } else if (e.tagName() == QLatin1String("FixturePoint") && k >= 0) {
            const QString id = e.attribute(QStringLiteral("id"));
            for (GeneratorFixture &fixture : project.fixtures) {
                if (fixture.Id != id)
                    continue;
                if (c < 0 || c >= fixture.channels.size())
                    break;
                QList<GeneratorPoint> &copy = fixture.channels[c].points;
                if (k < copy.size()) {
                    GeneratorPoint own = point;
                    // A fixture's copy keeps no label or link of its own; these belong to the
                    // channel's point.
                    own.name.clear();
                    own.linkedId.clear();
                    copy[k] = own;
                }
                break;
            }
        }
    }
}

// The first channel with the same name receives the element's settings; unknown child tags are
// ignored.
void readChannel(const QDomElement &element, GeneratorProject &project)
{
    const QString name = element.attribute(QStringLiteral("name"));
    GeneratorChannel *channel = nullptr;
    for (GeneratorChannel &c : project.channels) {
        if (c.name == name) {
            channel = &c;
            break;
        }
    }
    // Its fixtures are no longer in the project.
    if (!channel)
        return;
    for (QDomElement e = element.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const QString tag = e.tagName();
        // Tags may come in any order, but Points only reach fixture states that already exist.
        if (tag == QLatin1String("Selected"))
            channel->Selected = e.text() == kTrue;
        else if (tag == QLatin1String("LastEqFirst"))
            channel->LastEqFirst = e.text() == kTrue;
        else if (tag == QLatin1String("Type"))
            channel->Type = toInt16(e.text());
        else if (tag == QLatin1String("SubGroups"))
            channel->SubGroups = toInt16(e.text());
        else if (tag == QLatin1String("Shift"))
            channel->Shift = toReal(e.text());
        else if (tag == QLatin1String("Points"))
            readPoints(e, project, *channel);
    }
}
} // namespace

// The name is appended straight to m_projectsPath, with no separator added.
QString Generator::projectFilePath(const QString &name) const
{
    return m_projectsPath + name + QLatin1String(".xml");
}

bool Generator::saveProject(const QString &name, const GeneratorProject &project) const
{
    // A rejected name returns false before any document is built.
    if (!isSavableProjectName(name)) {
        qDebug().noquote() << "Generator::saveProject : Invalid project name " + name;
        return false;
    }
    QDomDocument document;
    document.appendChild(document.createProcessingInstruction(
        QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = document.createElement(QStringLiteral("Generator"));
    document.appendChild(root);

    QDomElement params = document.createElement(QStringLiteral("Params"));
    appendText(document, params, QStringLiteral("Duration"), QString::number(project.Duration));
    root.appendChild(params);

    QDomElement fixtures = document.createElement(QStringLiteral("Fixtures"));
    for (const GeneratorFixture &fixture : project.fixtures) {
        QDomElement element = document.createElement(QStringLiteral("Fixture"));
        appendText(document, element, QStringLiteral("Id"), fixture.Id);
        appendText(document, element, QStringLiteral("ReversePan"), boolText(fixture.ReversePan));
        appendText(document, element, QStringLiteral("ReverseTilt"), boolText(fixture.ReverseTilt));
        fixtures.appendChild(element);
    }
    root.appendChild(fixtures);

    QDomElement channels = document.createElement(QStringLiteral("Channels"));
    // The index i also selects the fixture's state, since fixture states are kept in channel
    // order.
    for (int i = 0; i < project.channels.size(); ++i) {
        const GeneratorChannel &channel = project.channels[i];
        QDomElement element = document.createElement(QStringLiteral("Channel"));
        element.setAttribute(QStringLiteral("name"), channel.name);
        appendText(document, element, QStringLiteral("Selected"), boolText(channel.Selected));
        appendText(document, element, QStringLiteral("Type"), QString::number(channel.Type));
        appendText(document, element, QStringLiteral("Shift"),
            QString::number(double(channel.Shift), 'g', 6));
        appendText(
            document, element, QStringLiteral("SubGroups"), QString::number(channel.SubGroups));
        appendText(document, element, QStringLiteral("LastEqFirst"), boolText(channel.LastEqFirst));

        QDomElement points = document.createElement(QStringLiteral("Points"));
        for (int j = 0; j < channel.points.size(); ++j) {
            const GeneratorPoint &p = channel.points.at(j);
            QDomElement point = document.createElement(QStringLiteral("Point"));
            if (!p.name.isEmpty())
                point.setAttribute(QStringLiteral("name"), p.name);
            // Disabled is always written; name and linkedId only when non-empty, and they read
            // back empty when absent.
            point.setAttribute(QStringLiteral("disabled"), boolText(p.disabled));
            point.setAttribute(QStringLiteral("x"), p.x);
            point.setAttribute(QStringLiteral("y"), p.y);
            point.setAttribute(QStringLiteral("time"), p.time);
            point.setAttribute(QStringLiteral("value"), p.value);
            setTransition(point, p.transition);
            if (!p.linkedId.isEmpty())
                point.setAttribute(QStringLiteral("linkedId"), p.linkedId);
            points.appendChild(point);

            // Only the fixtures' own deviations are kept; the rest is the
            // channel's point again when read.
            for (const GeneratorFixture &fixture : project.fixtures) {
                // Fixtures without a state for this channel or a copy of this point are skipped.
                if (i >= fixture.channels.size() || j >= fixture.channels.at(i).points.size())
                    continue;
                const GeneratorPoint &own = fixture.channels.at(i).points.at(j);
                if (!differs(own, p))
                    continue;
                QDomElement fixturePoint = document.createElement(QStringLiteral("FixturePoint"));
                fixturePoint.setAttribute(QStringLiteral("disabled"), boolText(own.disabled));
                fixturePoint.setAttribute(QStringLiteral("id"), fixture.Id);
                fixturePoint.setAttribute(QStringLiteral("x"), own.x);
                fixturePoint.setAttribute(QStringLiteral("y"), own.y);
                // A copy of its own time (the board creator makes such
                // copies) would otherwise come back with the channel's.
                if (own.time != p.time)
                    fixturePoint.setAttribute(QStringLiteral("time"), own.time);
                fixturePoint.setAttribute(QStringLiteral("value"), own.value);
                setTransition(fixturePoint, own.transition);
                points.appendChild(fixturePoint);
            }
        }
        element.appendChild(points);
        channels.appendChild(element);
    }
    root.appendChild(channels);

    const QString path = projectFilePath(name);
    // A file that once failed to load is kept before it is replaced; the
    // old file stays whole when the new one cannot be written.
    SafeFile::Failure failure;
    // Open and write failures are reported apart. Either one returns false.
    if (!SafeFile::saveDocument(path, document, &failure)) {
        if (failure == SafeFile::Failure::Opening)
            qDebug("Generator::saveProject : Error while opening file");
        else
            qDebug("Generator::saveProject : Error while writing file");
        return false;
    }
    return true;
}

bool Generator::loadProject(const QString &name, GeneratorProject &project, bool loadIcons) const
{
    const QString path = projectFilePath(name);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug("Generator::loadProject : Error while opening file");
        return false;
    }
    QDomDocument document;
    // A parse failure is recorded against the path, so a later save keeps a copy of this file
    // first.
    const bool parsed = NestingDepth::readDocument(document, file.readAll());
    file.close();
    if (!parsed) {
        // The open project stays as it was; a later save over the file keeps
        // a copy of it first.
        qDebug("Generator::loadProject : Error in XML file");
        SafeFile::noteParsed(path, false);
        return false;
    }

    // Built aside and swapped in whole, so the caller's project changes only
    // once the file has been read.
    GeneratorProject loaded;
    // The play position carries over. Duration starts at the current value, so a file without a
    // Duration element keeps it.
    loaded.time = project.time;
    loaded.Duration = project.Duration;

    const QDomElement root = document.documentElement();
    for (QDomElement part = root.firstChildElement(); !part.isNull();
         part = part.nextSiblingElement()) {
        const QString tag = part.tagName();
        if (tag == QLatin1String("Params")) {
            for (QDomElement e = part.firstChildElement(); !e.isNull();
                 e = e.nextSiblingElement()) {
                if (e.tagName() == QLatin1String("Duration"))
                    loaded.Duration = toInt32(e.text());
            }
        } else if (tag == QLatin1String("Fixtures")) {
            for (QDomElement f = part.firstChildElement(); !f.isNull();
                 f = f.nextSiblingElement()) {
                GeneratorFixture fixture;
                bool found = false;
                for (QDomElement e = f.firstChildElement(); !e.isNull();
                     e = e.nextSiblingElement()) {
                    const QString field = e.tagName();
                    if (field == QLatin1String("Id")) {
                        // initFixture reports whether the Id is still patched. The result from the
                        // last Id element decides whether the fixture is kept.
                        found = initFixture(fixture, e.text());
                    } else if (field == QLatin1String("ReversePan")) {
                        fixture.ReversePan = e.text() == kTrue;
                    } else if (field == QLatin1String("ReverseTilt")) {
                        fixture.ReverseTilt = e.text() == kTrue;
                    }
                }
                // A fixture no longer in the patch is dropped.
                if (found)
                    loaded.fixtures.append(fixture);
            }
            // Renumbered after the drops so that indexes stay contiguous. Each fixture is then
            // given exactly one empty state per channel, whatever it held before, so that
            // readPoints can index the states by channel.
            loaded.renumberFixtures();
            createChannels(loaded, loadIcons);
            for (GeneratorFixture &fixture : loaded.fixtures) {
                fixture.channels.clear();
                for (int i = 0; i < loaded.channels.size(); ++i)
                    fixture.channels.append(GeneratorFixtureChannel());
            }
        } else if (tag == QLatin1String("Channels")) {
            // If Channels comes before Fixtures in the file, loaded has no channels yet, so every
            // Channel element finds no match and is skipped.
            for (QDomElement e = part.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
                readChannel(e, loaded);
        }
    }

    // Channels the file gives no points get their type's defaults, in every
    // fixture too. Done once the whole file is read, so that a file without
    // "Channels" still leaves every fixture one state per channel.
    for (GeneratorChannel &channel : loaded.channels) {
        if (!channel.points.isEmpty()) {
            // Points read from the file count as initialised.
            channel.pointsInitialised = true;
            continue;
        }
        channel.resetPoints();
        for (GeneratorFixture &fixture : loaded.fixtures) {
            if (channel.index < 0 || channel.index >= fixture.channels.size())
                continue;
            GeneratorFixtureChannel &state = fixture.channels[channel.index];
            // Defaults restart each fixture at segment 0 with the channel's default points.
            state.segment = 0;
            state.points = channel.points;
        }
    }

    // The success is recorded before the swap. The caller's project is replaced only here, after
    // the whole file has been read.
    SafeFile::noteParsed(path, true);
    project = std::move(loaded);
    return true;
}
