/*
 * Keeps an editor's generator project behind m_mutex and lets the user interface change its
 * fixtures, channels and playback, with loading and saving handed to Generator. m_currentChannel
 * and m_currentFixture point into the project's lists, so every step that rebuilds or reorders a
 * list first sets them to null. Each tick computes a frame into m_outputBuffer, on top of the
 * optional fixture highlights, and markOutput publishes the buffer and pushes the DMX and 3D
 * outputs that take the generator's layer. A static registry of live forms turns the address text
 * from getGeneratorFormObject back into a form. Signals go out only after the mutex is released.
 */
#include "GeneratorForm.h"

#include "FixtureTypes.h"
#include "FixturesContext.h"
#include "Generator.h"
#include "ProjectName.h"

#include <QColor>
#include <QImage>
#include <QMutexLocker>
#include <QPainter>
#include <QReadLocker>
#include <QSet>

#include <cstring>

namespace {
// Index of the generator in App's show-beams and stream switches.
constexpr int kGeneratorSwitch = 3;

// A null icon gives a null QImage, so every map still has an "icon" entry; otherwise the entry is
// a copy of the cached image.
QImage iconImage(const QImage *icon)
{
    return icon ? *icon : QImage();
}

// The patch record a project fixture stands for now. `fixture` of the
// record is only a cache that the patch may have outdated since the last
// frame; a fresh look-up never follows it. GUI thread (the patch's writer).
const Fixture *patchRecord(const Generator *generator, const GeneratorFixture &fixture)
{
    // The probe is a throwaway record filled by initFixture, so the project fixture's cached
    // pointer and its mapping stay untouched.
    GeneratorFixture probe;
    return generator && generator->initFixture(probe, fixture.Id) ? probe.fixture : nullptr;
}

// The one entry of a level list with no levels: a full-scale swatch.
QImage fullLevelIcon()
{
    // A 32 by 32 grey square with a one-pixel yellow frame drawn just inside its edges.
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(QColor(0x55, 0x55, 0x55));
    QPainter painter(&image);
    painter.setPen(QPen(QColor(Qt::yellow), 1));
    painter.setBrush(QColor(0x55, 0x55, 0x55));
    painter.drawRect(QRect(QPoint(0, 0), QPoint(30, 30)));
    return image;
}

// The handlers alive now, for the drawing items' binding by address text.
QSet<GeneratorForm *> &liveForms()
{
    // A function-local static, built on first use; every access goes through liveFormsMutex.
    static QSet<GeneratorForm *> forms;
    return forms;
}

QMutex &liveFormsMutex()
{
    static QMutex mutex;
    return mutex;
}

QVariantMap levelEntry(const FixtureLevel &level)
{
    // Only the part after the first slash is shown, so "Gobo/Star" is listed as "Star"; a name
    // with no slash is shown whole.
    const int slash = level.name.indexOf(QLatin1Char('/'));
    return {{QStringLiteral("name"), slash >= 0 ? level.name.mid(slash + 1) : level.name},
        {QStringLiteral("icon"), iconImage(level.icon)}};
}
} // namespace

GeneratorForm::GeneratorForm(FixturesContext *app, Generator *generator, QObject *parent)
    : QObject(parent)
    , m_context(app)
    , m_generator(generator)
{
    // Registration comes after init, so fromObjectText never returns a form that is still being
    // set up.
    init();
    QMutexLocker locker(&liveFormsMutex());
    liveForms().insert(this);
}

GeneratorForm::~GeneratorForm()
{
    QMutexLocker locker(&liveFormsMutex());
    // Removed before the object is gone, so a lookup made afterwards by its address text gives
    // null.
    liveForms().remove(this);
}

GeneratorForm *GeneratorForm::fromObjectText(const QString &text)
{
    bool ok = false;
    // The text is the decimal address that getGeneratorFormObject writes; text that is not a
    // number gives null.
    const qint64 address = text.toLongLong(&ok, 10);
    if (!ok)
        return nullptr;
    QMutexLocker locker(&liveFormsMutex());
    // The number is only compared with registered forms and never dereferenced, so the address of
    // a destroyed form gives null.
    for (GeneratorForm *form : std::as_const(liveForms())) {
        if (qint64(reinterpret_cast<quintptr>(form)) == address)
            return form;
    }
    return nullptr;
}

QList<FixtureLevel> GeneratorForm::currentLevelsLocked() const
{
    const GeneratorChannel *c = m_currentChannel;
    if (!c)
        return {};
    if (m_currentFixture) {
        const qint16 offset = m_currentFixture->modelChannels.value(c->index, -1);
        const Fixture *record
            = offset != -1 ? patchRecord(m_generator, *m_currentFixture) : nullptr;
        const FixtureChannel *modelChannel
            = record && record->mode ? record->mode->channelAt(offset) : nullptr;
        if (modelChannel) {
            QList<FixtureLevel> levels;
            for (const FixtureLevel &level : modelChannel->levels)
                levels.append(level);
            return levels;
        }
    }
    return c->levels;
}

// ---- Project life ----

void GeneratorForm::init()
{
    // The folders are set up before the mutex is taken; then the project is emptied, given the
    // 5000 ms default, and an all-zero layer is published.
    if (m_generator)
        m_generator->init();
    QMutexLocker locker(&m_mutex);
    clearProjectLocked();
    m_project.Duration = 5000;
    clearOutputBuffer();
    markOutput();
}

void GeneratorForm::clearProjectLocked()
{
    // Emptying the lists would leave the current pointers dangling, so they are reset in the same
    // step.
    m_project.fixtures.clear();
    m_project.channels.clear();
    m_currentChannel = nullptr;
    m_currentFixture = nullptr;
    m_projectPath.clear();
}

void GeneratorForm::newProject()
{
    QMutexLocker locker(&m_mutex);
    clearProjectLocked();
    m_project.Duration = 5000;
}

void GeneratorForm::loadProject(QString path)
{
    // Read aside, so the play step is not held up by the disk.
    GeneratorProject loaded;
    {
        QMutexLocker locker(&m_mutex);
        // Seeding Duration keeps the present one when the file gives none.
        loaded.Duration = m_project.Duration;
    }
    const bool ok = m_generator && m_generator->loadProject(path, loaded, true);
    QMutexLocker locker(&m_mutex);
    if (ok) {
        // Time comes from the live project, because ticks may have advanced it while the file was
        // being read.
        loaded.time = m_project.time;
        m_project = std::move(loaded);
        m_projectPath = path;
    }
    // Cleared even when loading failed, although the project itself was left as it was.
    m_currentChannel = nullptr;
    m_currentFixture = nullptr;
}

bool GeneratorForm::saveProject(QString path)
{
    GeneratorProject copy;
    {
        QMutexLocker locker(&m_mutex);
        // The copy is written outside the mutex, so ticks go on during the disk write.
        copy = m_project;
        // A name refused as no file name leaves the project named as it was.
        if (isSavableProjectName(path))
            m_projectPath = path;
    }
    // m_projectPath has already changed by now, even when the write then fails.
    return m_generator && m_generator->saveProject(path, copy);
}

QString GeneratorForm::getProjectPath() const
{
    QMutexLocker locker(&m_mutex);
    return m_projectPath;
}

QString GeneratorForm::getPathProjects() const
{
    return m_generator ? m_generator->getPathProjects() : QString();
}

QVariantMap GeneratorForm::getProjectData() const
{
    QMutexLocker locker(&m_mutex);
    const int n = m_project.fixtures.size();
    // shiftTo is an even share of the pass per fixture: 4 fixtures give 25 percent; with no
    // fixtures it is 0, which avoids a division by zero.
    return {{QStringLiteral("duration"), int(m_project.Duration)}, {QStringLiteral("shiftFrom"), 0},
        {QStringLiteral("shiftTo"), n > 0 ? 100.0f / float(n) : 0.0f}};
}

void GeneratorForm::setProjectDuration(int duration)
{
    // A pass needs at least one millisecond.
    if (duration <= 0)
        return;
    QMutexLocker locker(&m_mutex);
    m_project.Duration = duration;
}

// ---- Fixtures ----

void GeneratorForm::createSelectedFixtures(QStringList fixturesIds)
{
    QMutexLocker locker(&m_mutex);
    // Reset first, because the fixture list is appended to, filtered and renumbered below.
    m_currentChannel = nullptr;
    m_currentFixture = nullptr;
    if (fixturesIds.isEmpty()) {
        // An empty selection empties fixtures and channels but keeps the duration.
        const qint64 duration = m_project.Duration;
        clearProjectLocked();
        m_project.Duration = duration;
        return;
    }
    if (!m_generator)
        return;

    // Sets of ids, so that a selection of hundreds of fixtures costs time in
    // proportion to its size.
    QSet<QString> present;
    present.reserve(m_project.fixtures.size());
    for (const GeneratorFixture &fixture : std::as_const(m_project.fixtures))
        present.insert(fixture.Id);
    // Ids that are already present or repeated are skipped; an id the patch does not know is
    // dropped when initFixture fails.
    for (const QString &id : std::as_const(fixturesIds)) {
        if (present.contains(id))
            continue;
        GeneratorFixture fixture;
        if (m_generator->initFixture(fixture, id)) {
            present.insert(fixture.Id);
            m_project.fixtures.append(fixture);
        }
    }
    // Fixtures not in the new selection go; the ones kept keep their order and new ones follow in
    // selection order.
    const QSet<QString> wanted(fixturesIds.cbegin(), fixturesIds.cend());
    m_project.fixtures.removeIf(
        [&wanted](const GeneratorFixture &fixture) { return !wanted.contains(fixture.Id); });

    // Renumbering comes before createChannels so each fixture's index matches its position, and
    // the points are handed out only once the channels exist.
    m_project.renumberFixtures();
    m_generator->createChannels(m_project, true);
    m_project.initFixturesPoints();
}

QStringList GeneratorForm::getFixturesIds() const
{
    QMutexLocker locker(&m_mutex);
    QStringList list;
    for (const GeneratorFixture &fixture : m_project.fixtures)
        list << fixture.Id;
    return list;
}

QStringList GeneratorForm::getSelectedFixturesIds() const
{
    QMutexLocker locker(&m_mutex);
    QStringList list;
    for (const GeneratorFixture &fixture : m_project.fixtures) {
        if (fixture.selected)
            list << fixture.Id;
    }
    return list;
}

QVariantList GeneratorForm::getFixturesList() const
{
    QMutexLocker locker(&m_mutex);
    QVariantList list;
    for (const GeneratorFixture &fixture : m_project.fixtures) {
        // The name comes from a fresh patch look-up: a fixture that has left the patch shows an
        // empty name and panTilt false.
        const Fixture *record = patchRecord(m_generator, fixture);
        list << QVariantMap {{QStringLiteral("name"), record ? record->name : QString()},
            {QStringLiteral("panTilt"), record && record->mode && !record->mode->heads.isEmpty()},
            {QStringLiteral("reversePan"), fixture.ReversePan},
            {QStringLiteral("reverseTilt"), fixture.ReverseTilt}};
    }
    return list;
}

void GeneratorForm::selectFixture(short index, bool value)
{
    QMutexLocker locker(&m_mutex);
    if (GeneratorFixture *fixture = m_project.fixtures.value(index))
        fixture->selected = value;
}

void GeneratorForm::setCurrentFixture(short index)
{
    QMutexLocker locker(&m_mutex);
    m_currentFixture = m_project.fixtures.value(index);
}

void GeneratorForm::moveFixture(int from, int to)
{
    QMutexLocker locker(&m_mutex);
    if (!m_currentFixture)
        return;
    const int size = m_project.fixtures.size();
    if (from < 0 || from >= size || to < 0 || to >= size)
        return;
    // The current fixture stays at its place in the list, which now holds
    // the other one.
    const int current = m_project.fixtures.indexOf(m_currentFixture);
    m_project.fixtures.move(from, to);
    m_project.renumberFixtures();
    m_currentFixture = m_project.fixtures.value(current);
}

void GeneratorForm::moveFixtureUp(int index)
{
    // At index 0 the target -1 is out of range, so nothing moves; the same holds for moving the
    // last fixture down.
    moveFixture(index, index - 1);
}

void GeneratorForm::moveFixtureDown(int index)
{
    moveFixture(index, index + 1);
}

void GeneratorForm::removeFixture(int index)
{
    QMutexLocker locker(&m_mutex);
    // A current fixture is required even though index chooses which fixture to remove.
    if (!m_currentFixture || index < 0 || index >= m_project.fixtures.size())
        return;
    m_currentChannel = nullptr;
    m_currentFixture = nullptr;
    m_project.fixtures.removeAt(index);
    m_project.renumberFixtures();
    // The remaining fixtures are renumbered first, so the channels and mappings rebuilt here match
    // their new positions.
    if (m_generator)
        m_generator->createChannels(m_project, true);
}

void GeneratorForm::setFixtureReversePan(bool value)
{
    QMutexLocker locker(&m_mutex);
    if (m_currentFixture)
        m_currentFixture->ReversePan = value;
}

void GeneratorForm::setFixtureReverseTilt(bool value)
{
    QMutexLocker locker(&m_mutex);
    if (m_currentFixture)
        m_currentFixture->ReverseTilt = value;
}

// ---- Channels ----

QVariantList GeneratorForm::getChannelsList() const
{
    QMutexLocker locker(&m_mutex);
    QVariantList list;
    for (const GeneratorChannel &channel : m_project.channels) {
        list << QVariantMap {{QStringLiteral("type"), int(channel.Type)},
            {QStringLiteral("name"), channel.name}, {QStringLiteral("selected"), channel.Selected},
            {QStringLiteral("icon"), iconImage(channel.icon)}};
    }
    return list;
}

QVariantMap GeneratorForm::getChannelData() const
{
    QMutexLocker locker(&m_mutex);
    const GeneratorChannel *c = m_currentChannel;
    return {{QStringLiteral("type"), c ? int(c->Type) : 0},
        {QStringLiteral("selected"), c ? c->Selected : false},
        {QStringLiteral("icon"), c ? iconImage(c->icon) : QImage()},
        {QStringLiteral("shift"), c ? c->Shift : 0.0f},
        {QStringLiteral("subGroups"), c ? int(c->SubGroups) : 0},
        {QStringLiteral("lastEqFirst"), c ? c->LastEqFirst : false}};
}

void GeneratorForm::setCurrentChannel(short index)
{
    QMutexLocker locker(&m_mutex);
    m_currentChannel = m_project.channels.value(index);
}

void GeneratorForm::selectChannel(short index, bool value)
{
    QMutexLocker locker(&m_mutex);
    if (GeneratorChannel *channel = m_project.channels.value(index))
        channel->Selected = value;
}

void GeneratorForm::setChannelType(short value)
{
    // Points are converted only between TypeSingle and TypeSingleLevels; any other change of type
    // keeps the points as they are.
    QMutexLocker locker(&m_mutex);
    GeneratorChannel *c = m_currentChannel;
    if (!c)
        return;
    const qint32 old = c->Type;
    c->Type = value;
    QList<GeneratorPoint> &points = c->points;
    if (old == GeneratorChannel::TypeSingle && value == GeneratorChannel::TypeSingleLevels) {
        // The curve's heights become levels; levels have no curves.
        for (GeneratorPoint &p : points) {
            // Heights become level values. The last point goes because a single curve ends on a
            // closing point: the defaults (0, 65535) and (65535, 65535) become one level of 65535
            // at time 0.
            p.value = p.y;
            if (p.transition == GeneratorPoint::TransitionCurve)
                p.transition = GeneratorPoint::TransitionLine;
        }
        if (!points.isEmpty())
            points.removeLast();
    } else if (old == GeneratorChannel::TypeSingleLevels && value == GeneratorChannel::TypeSingle) {
        if (points.isEmpty()) {
            c->resetPoints();
        } else {
            // A single curve runs from the left edge to the right one.
            for (GeneratorPoint &p : points) {
                // Levels at times 0 and 32767 become points at x 0 and 32767, plus a copy of the
                // first point moved to x and time 65535 to close the curve.
                p.x = p.time;
                p.y = p.value;
            }
            points.append(points.first());
            points.first().x = 0;
            points.first().time = 0;
            points.last().x = 65535;
            points.last().time = 65535;
        }
    }
    // Every fixture's copy is replaced and its segment counter restarted, so first entries are
    // reported again; fixtures with no slot for the channel are skipped.
    for (GeneratorFixture &fixture : m_project.fixtures) {
        if (c->index < 0 || c->index >= fixture.channels.size())
            continue;
        GeneratorFixtureChannel &state = fixture.channels[c->index];
        state.segment = 0;
        state.points = c->points;
    }
}

void GeneratorForm::setChannelShift(float shift)
{
    QMutexLocker locker(&m_mutex);
    if (m_currentChannel)
        m_currentChannel->Shift = shift;
}

void GeneratorForm::setChannelSubGroups(short value)
{
    QMutexLocker locker(&m_mutex);
    if (m_currentChannel)
        m_currentChannel->SubGroups = value;
}

void GeneratorForm::setChannelLastEqFirst(bool value)
{
    QMutexLocker locker(&m_mutex);
    if (m_currentChannel)
        m_currentChannel->LastEqFirst = value;
}

QStringList GeneratorForm::getChannelsStringList()
{
    QMutexLocker locker(&m_mutex);
    return m_generator ? m_generator->getChannelsStringList(m_project) : QStringList();
}

QStringList GeneratorForm::getChannelPointsStringList(short channel)
{
    QMutexLocker locker(&m_mutex);
    return m_generator ? m_generator->getChannelPointsStringList(m_project, channel)
                       : QStringList();
}

QVariantList GeneratorForm::getLevelIconsList() const
{
    QMutexLocker locker(&m_mutex);
    QVariantList list;
    const GeneratorChannel *c = m_currentChannel;
    // Only level channels list icons; any other current channel, or none, gives an empty list.
    if (!c || c->Type != GeneratorChannel::TypeSingleLevels)
        return list;

    const FixtureChannel *modelChannel = nullptr;
    if (m_currentFixture) {
        const qint16 offset = m_currentFixture->modelChannels.value(c->index, -1);
        const Fixture *record = patchRecord(m_generator, *m_currentFixture);
        if (offset != -1 && record && record->mode)
            modelChannel = record->mode->channelAt(offset);
    }
    if (modelChannel) {
        for (const FixtureLevel &level : modelChannel->levels)
            list << levelEntry(level);
    } else {
        for (const FixtureLevel &level : c->levels)
            list << levelEntry(level);
    }

    // A channel with no levels still offers one "100%" entry; its image is built once and shared.
    if (list.isEmpty()) {
        static const QImage full = fullLevelIcon();
        list << QVariantMap {
            {QStringLiteral("name"), QStringLiteral("100%")}, {QStringLiteral("icon"), full}};
    }
    return list;
}

QString GeneratorForm::getGeneratorFormObject() const
{
    // The decimal address that fromObjectText turns back into this form.
    return QString::number(reinterpret_cast<quintptr>(this));
}

// ---- Playback ----

void GeneratorForm::play()
{
    // Time advances only in tickLocked, by 50 ms per tick while this flag is set.
    m_playing = true;
}

void GeneratorForm::pause()
{
    m_playing = false;
}

// The steps report whether the screens should repaint; the signal goes out
// once the mutex is released, since a screen answering it on the same thread
// reads the handler again.

void GeneratorForm::stop()
{
    bool draw;
    {
        QMutexLocker locker(&m_mutex);
        // m_playing is cleared first, or instantPlayLocked would refuse. The frame at time 0 is
        // computed only for the screens, since the buffer is zeroed and published right after, so
        // the output goes dark.
        m_playing = false;
        m_project.time = 0;
        draw = instantPlayLocked(-1);
        clearOutputBuffer();
        markOutput();
    }
    if (draw)
        emit drawPlayTime();
}

void GeneratorForm::instantPlay(short pointToPlay)
{
    bool draw;
    {
        QMutexLocker locker(&m_mutex);
        draw = instantPlayLocked(pointToPlay);
    }
    if (draw)
        emit drawPlayTime();
}

bool GeneratorForm::instantPlayLocked(short pointToPlay)
{
    // While playing, a preview would disturb the time being played, so nothing is computed.
    if (m_playing || !m_currentChannel)
        return false;
    if (pointToPlay == -1)
        return tickLocked();
    GeneratorChannel &channel = *m_currentChannel;
    if (pointToPlay < 0 || pointToPlay >= channel.points.size())
        return false;
    const qint64 time = m_project.time;
    const float shift = channel.Shift;
    // Just inside the point's segment, with every fixture on the point.
    m_project.time = qint64(channel.points.at(pointToPlay).time) * m_project.Duration / 65535 + 1;
    channel.Shift = 0;
    const bool draw = tickLocked();
    m_project.time = time;
    channel.Shift = shift;
    return draw;
}

void GeneratorForm::tick()
{
    bool draw;
    {
        QMutexLocker locker(&m_mutex);
        draw = tickLocked();
    }
    if (draw)
        emit drawPlayTime();
}

bool GeneratorForm::tickLocked()
{
    // Cleared every tick, so a channel that is neither highlighted nor computed goes to zero.
    clearOutputBuffer();

    // The patch read lock covers only the refresh and the highlights; it is released before
    // computeFrame, which takes the same non-recursive lock itself.
    if (m_context && m_context->dmxOutputs()->showBeamsFlags()[kGeneratorSwitch] && m_generator) {
        // The fixtures are looked up again first: a patch record may have
        // gone since the last frame.
        QReadLocker patchLocker(m_context->patchLock());
        m_generator->refreshFixtures(m_project);
        for (const GeneratorFixture &fixture : std::as_const(m_project.fixtures)) {
            if (fixture.fixture)
                m_context->highliteFixture(fixture.fixture, &m_outputBuffer);
        }
    }

    if (m_generator)
        m_generator->computeFrame(m_project, m_frame, m_currentChannel);

    // The step comes after the computation, so each frame shows the time before the step.
    if (m_playing)
        m_project.time += 50;

    // A computed channel overrides its highlight.
    m_frame.forEach([this](int channel, const GeneratorFrame::Entry &entry) {
        m_outputBuffer.set[channel] = 1;
        m_outputBuffer.value[channel] = entry.level;
    });

    markOutput();
    // The screens repaint only when the current channel takes part in the computation.
    return m_currentChannel && m_currentChannel->Selected;
}

void GeneratorForm::clearOutputBuffer()
{
    // Zeroing the whole buffer clears every channel's set flag and value at once.
    std::memset(&m_outputBuffer, 0, sizeof(m_outputBuffer));
}

// The layer is whole again: the merges see it from now on.
void GeneratorForm::markOutput()
{
    // Published before the outputs are pushed, so they read the new layer; each output is pushed
    // only when its stream switch for the generator is on.
    m_published.publish(m_outputBuffer);
    if (!m_context)
        return;
    if (m_context->dmxOutputs()->stream3DFlags()[kGeneratorSwitch])
        m_context->dmxOutputs()->updateStagescopeOutput();
    if (m_context->dmxOutputs()->streamDMXFlags()[kGeneratorSwitch])
        m_context->dmxOutputs()->updateDmxOutput();
}
