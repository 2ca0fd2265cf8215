/*
 * Keeps the scene's lights, each owned by the list through a unique pointer and known by its
 * position in it, beside the stored fixture placements, which are joined to lights only by id.
 * Most getters the markup calls go through lightAt or profileAt, which turn an out-of-range number
 * into null, so each getter falls back to a neutral value. findDmxChannel answers incoming DMX
 * from a per-universe table of slots that is rebuilt lazily: every call that adds, removes or
 * clears lights marks the table stale, and the next lookup rebuilds it. Placements are found by
 * id, or by name for the older entry points.
 */
#include "LightManager.h"

#include "Channel.h"
#include "Patch.h"
#include "Profile.h"

#include <QDebug>
#include <QJSEngine>

#include <algorithm>

namespace stagescope {

namespace {
// Slots per universe: every row of the DMX table holds exactly this many, and channel indexes are
// checked against it.
const int kDmxChannels = 512;
// The universe byte of a frame names at most 256 universes.
const int kMaxUniverses = 256;
// Returned by color() and colorId() when no placement matches; scale() and scaleId() fall back to
// unit scale in the same way, while position and rotation fall back to the zero vector.
const QColor kNoPlacementColor(100, 100, 100);
const QVector3D kNoPlacementScale(1, 1, 1);
} // namespace

LightManager::LightManager(QObject *parent)
    : QObject(parent)
{
}

LightManager::~LightManager() = default;

void LightManager::addFixtureRecord(const QString &id, const QString &name,
    const QVector3D &position, const QVector3D &rotation, const QVector3D &scale,
    const QColor &color)
{
    // A second record with an existing id is dropped, so the first record keeps its position,
    // rotation, scale and colour.
    if (placementOfId(id))
        return;
    m_placements.push_back(
        std::make_unique<FixtureRecord>(name, id, position, rotation, scale, color));
}

Projecteur *LightManager::createLight(const QString &id, const QString &name,
    const QVector3D &position, const QVector3D &rotation, const QVector3D &scale,
    const QColor &color)
{
    return appendLight(std::make_unique<Projecteur>(name, id, position, rotation, scale, color));
}

Projecteur *LightManager::createLightFromRecord(const FixtureRecord &record)
{
    // The light copies the record's name, id and transform, so later changes to either one do not
    // reach the other.
    return appendLight(std::make_unique<Projecteur>(record));
}

Projecteur *LightManager::appendLight(std::unique_ptr<Projecteur> light)
{
    // The markup is handed lights but never owns them.
    QJSEngine::setObjectOwnership(light.get(), QJSEngine::CppOwnership);
    m_lights.push_back(std::move(light));
    // A new light may cover DMX slots, so the table must be rebuilt before the next lookup.
    m_dmxMapValid = false;
    // The light is owned through a unique pointer, so this pointer stays valid when the vector
    // grows, until the light is removed or the list is cleared.
    return m_lights.back().get();
}

Channel *LightManager::findDmxChannel(
    int channelIndex, int universe, int &lightNumber, int &type) const
{
    // The table is mutable, so this const lookup rebuilds it on its first use after any change to
    // the light list.
    if (!m_dmxMapValid)
        buildDmxMap();
    // Here universe counts from 0, one less than the patch's universe; a universe beyond the
    // highest patched one has no row and gives null.
    if (universe < 0 || universe >= int(m_dmxMap.size()) || channelIndex < 0
        || channelIndex >= kDmxChannels)
        return nullptr;
    const DmxSlot &slot = m_dmxMap[size_t(universe)][size_t(channelIndex)];
    // A slot no light covers holds -1, which lightAt turns into null, and the lookup ends there.
    const Projecteur *light = lightAt(slot.light);
    const Profile *profile = light ? light->profile() : nullptr;
    Channel *channel = profile ? profile->channel(slot.position) : nullptr;
    if (!channel)
        return nullptr;
    // The outputs are written only when a channel is found.
    lightNumber = slot.light;
    type = channel->type();
    return channel;
}

void LightManager::buildDmxMap() const
{
    // Built from scratch each time, so slots of removed or repatched lights do not linger.
    m_dmxMap.clear();
    for (size_t number = 0; number < m_lights.size(); ++number) {
        const Projecteur *light = m_lights[number].get();
        const Patch *patch = light->patch();
        const Profile *profile = light->profile();
        // Universes and addresses come from the controller's text: only
        // those a frame can name are mapped, in 64 bits so nothing wraps.
        if (!patch || !profile || patch->universe() < 1 || patch->universe() > kMaxUniverses)
            continue;
        // Patch universe 1 goes to row 0, and universe 256 to row 255.
        const size_t universe = size_t(patch->universe() - 1);
        if (m_dmxMap.size() <= universe)
            m_dmxMap.resize(universe + 1);
        std::vector<DmxSlot> &row = m_dmxMap[universe];
        if (row.empty())
            row.resize(kDmxChannels);
        // Example: address 10 with a 3-channel profile gives first 9 and fills slots 9, 10 and 11
        // with profile positions 0, 1 and 2. Address 510 with 5 channels stops at slot 511, so
        // positions 3 and 4 are not mapped. Address 0 gives first -1, so slot 0 takes position 1
        // and position 0 is not mapped.
        const qint64 first = qint64(patch->address()) - 1;
        const qint64 from = qMax<qint64>(first, 0);
        const qint64 to = qMin<qint64>(first + profile->channelCount(), kDmxChannels);
        for (qint64 i = from; i < to; ++i) {
            DmxSlot &slot = row[size_t(i)];
            // A slot goes only to the first light in list order that covers it. A position for
            // which the profile has no channel leaves the slot free for a later light.
            if (slot.light < 0 && profile->channel(int(i - first))) {
                slot.light = int(number);
                slot.position = int(i - first);
            }
        }
    }
    // Rows for universes below the highest patched one that no light used are filled too, so every
    // row a lookup can reach has 512 slots.
    for (std::vector<DmxSlot> &row : m_dmxMap) {
        if (row.empty())
            row.resize(kDmxChannels);
    }
    m_dmxMapValid = true;
}

void LightManager::resetLights(bool dropPlacements)
{
    // Each light is unpatched, which also clears its patched flag, before the list destroys it.
    for (const auto &light : m_lights)
        light->setPatch(nullptr);
    if (dropPlacements)
        m_placements.clear();
    // The selected light's id is cleared along with the lights.
    m_currentLight.clear();
    m_lights.clear();
    m_dmxMapValid = false;
}

bool LightManager::hasLightWithId(const QString &id) const
{
    return std::any_of(m_lights.begin(), m_lights.end(),
        [&id](const std::unique_ptr<Projecteur> &light) { return light->id() == id; });
}

void LightManager::removeFixtureRecord(const QString &id)
{
    // Only the first record with that id is removed; an unknown id changes nothing.
    auto found = std::find_if(m_placements.begin(), m_placements.end(),
        [&id](const std::unique_ptr<FixtureRecord> &record) { return record->id() == id; });
    if (found != m_placements.end())
        m_placements.erase(found);
}

bool LightManager::dropOrphanPlacements()
{
    QStringList orphans;
    // Ids are gathered first and removed afterwards, because erasing from m_placements while
    // looping over it would invalidate the loop's iterators.
    for (const auto &record : m_placements) {
        if (!hasLightWithId(record->id()))
            orphans << record->id();
    }
    for (const QString &id : std::as_const(orphans))
        removeFixtureRecord(id);
    return orphans.isEmpty();
}

void LightManager::onReinit()
{
    // Unlike resetLights, this does not unpatch the lights first, and it always keeps the
    // placements.
    m_currentLight.clear();
    m_lights.clear();
    m_dmxMapValid = false;
}

Projecteur *LightManager::lightAt(int index) const
{
    // The one bounds check behind every number-based getter: a negative or too-large number gives
    // null.
    if (index < 0 || index >= int(m_lights.size()))
        return nullptr;
    return m_lights[size_t(index)].get();
}

Profile *LightManager::profileAt(int index) const
{
    const Projecteur *light = lightAt(index);
    return light ? light->profile() : nullptr;
}

FixtureRecord *LightManager::placementOfId(const QString &id) const
{
    for (const auto &record : m_placements) {
        if (record->id() == id)
            return record.get();
    }
    return nullptr;
}

FixtureRecord *LightManager::placementOfName(const QString &name) const
{
    // Each name lookup writes a debug line before searching, and the first record with a matching
    // name is used.
    qDebug().noquote() << "OBSOLETE --------- light manager find with name :" << name;
    for (const auto &record : m_placements) {
        if (record->name() == name)
            return record.get();
    }
    return nullptr;
}

QString LightManager::getLightName(int index) const
{
    const Projecteur *light = lightAt(index);
    return light ? light->name() : QString();
}

QString LightManager::getLightNameId(QString id) const
{
    const FixtureRecord *record = placementOfId(id);
    return record ? record->name() : QString();
}

QString LightManager::getLightId(int index) const
{
    const Projecteur *light = lightAt(index);
    return light ? light->id() : QString();
}

// The name-based setters change nothing when no placement has that name.
void LightManager::setPosition(QString name, QVector3D pos)
{
    if (FixtureRecord *record = placementOfName(name))
        record->setPosition(pos);
}

QVector3D LightManager::position(QString name) const
{
    const FixtureRecord *record = placementOfName(name);
    return record ? record->position() : QVector3D();
}

void LightManager::setRotation(QString name, QVector3D rotation)
{
    if (FixtureRecord *record = placementOfName(name))
        record->setRotation(rotation);
}

QVector3D LightManager::rotation(QString name) const
{
    const FixtureRecord *record = placementOfName(name);
    return record ? record->rotation() : QVector3D();
}

void LightManager::setScale(QString name, QVector3D scale)
{
    if (FixtureRecord *record = placementOfName(name))
        record->setScale(scale);
}

QVector3D LightManager::scale(QString name) const
{
    const FixtureRecord *record = placementOfName(name);
    return record ? record->scale() : kNoPlacementScale;
}

void LightManager::setColor(QString name, QColor color)
{
    if (FixtureRecord *record = placementOfName(name))
        record->setColor(color);
}

QColor LightManager::color(QString name) const
{
    const FixtureRecord *record = placementOfName(name);
    return record ? record->color() : kNoPlacementColor;
}

void LightManager::setPositionId(QString id, QVector3D pos)
{
    if (FixtureRecord *record = placementOfId(id))
        record->setPosition(pos);
}

QVector3D LightManager::positionId(QString id) const
{
    const FixtureRecord *record = placementOfId(id);
    return record ? record->position() : QVector3D();
}

void LightManager::setRotationId(QString id, QVector3D rotation)
{
    if (FixtureRecord *record = placementOfId(id))
        record->setRotation(rotation);
}

QVector3D LightManager::rotationId(QString id) const
{
    const FixtureRecord *record = placementOfId(id);
    return record ? record->rotation() : QVector3D();
}

void LightManager::setScaleId(QString id, QVector3D scale)
{
    if (FixtureRecord *record = placementOfId(id))
        record->setScale(scale);
}

QVector3D LightManager::scaleId(QString id) const
{
    const FixtureRecord *record = placementOfId(id);
    return record ? record->scale() : kNoPlacementScale;
}

void LightManager::setColorId(QString id, QColor color)
{
    if (FixtureRecord *record = placementOfId(id))
        record->setColor(color);
}

QColor LightManager::colorId(QString id) const
{
    const FixtureRecord *record = placementOfId(id);
    return record ? record->color() : kNoPlacementColor;
}

void LightManager::setPath(int index, QString path)
{
    if (Profile *profile = profileAt(index))
        profile->setPath(path);
}

QString LightManager::path(int index) const
{
    const Profile *profile = profileAt(index);
    return profile ? profile->path() : QString();
}

QString LightManager::profileName(int index) const
{
    const Profile *profile = profileAt(index);
    return profile ? profile->name() : QString();
}

int LightManager::amplitudePan(int index) const
{
    const Profile *profile = profileAt(index);
    return profile ? profile->amplitudePan() : 0;
}

int LightManager::amplitudeTilt(int index) const
{
    const Profile *profile = profileAt(index);
    return profile ? profile->amplitudeTilt() : 0;
}

int LightManager::angleBeam(int index) const
{
    const Profile *profile = profileAt(index);
    return profile ? profile->angleBeam() : 0;
}

bool LightManager::reversePan(int index) const
{
    const Profile *profile = profileAt(index);
    return profile && profile->reversePan();
}

bool LightManager::reverseTilt(int index) const
{
    const Profile *profile = profileAt(index);
    return profile && profile->reverseTilt();
}

bool LightManager::reverseIris(int index) const
{
    const Profile *profile = profileAt(index);
    return profile && profile->reverseIris();
}

bool LightManager::reverseDimmer(int index) const
{
    const Profile *profile = profileAt(index);
    return profile && profile->reverseDimmer();
}

bool LightManager::hasPan(int index) const
{
    const Profile *profile = profileAt(index);
    return profile && profile->hasPan();
}

bool LightManager::hasTilt(int index) const
{
    const Profile *profile = profileAt(index);
    return profile && profile->hasTilt();
}

bool LightManager::hasDimmer(int index) const
{
    const Profile *profile = profileAt(index);
    return profile && profile->hasDimmer();
}

bool LightManager::hasIris(int index) const
{
    const Profile *profile = profileAt(index);
    return profile && profile->hasIris();
}

bool LightManager::hasShutter(int index) const
{
    const Profile *profile = profileAt(index);
    return profile && profile->hasShutter();
}

bool LightManager::hasTrichro(int index) const
{
    const Profile *profile = profileAt(index);
    return profile && profile->hasTrichro();
}

bool LightManager::hasWheelColor(int index) const
{
    const Profile *profile = profileAt(index);
    return profile && profile->hasWheelColor();
}

int LightManager::getChannel(int index, QString name) const
{
    const Profile *profile = profileAt(index);
    return profile ? profile->channelNumber(name) : 0;
}

// Looks up, in the light's profile, the name of colour numCouleur on wheel numRoue, then looks
// that name up in the table that onColors fills. With no profile or an unknown name the result is
// opaque white. Note that the wheel comes before the light number.
QVector4D LightManager::getColor(int numRoue, int index, int numCouleur) const
{
    const QVector4D white(1, 1, 1, 1);
    const Profile *profile = profileAt(index);
    if (!profile)
        return white;
    return m_colorTable.value(profile->wheelColorName(numRoue, numCouleur), white);
}

float LightManager::getPower(int index) const
{
    const Profile *profile = profileAt(index);
    return profile ? profile->powerFactor() : 0.0f;
}

// Gives -1 when the number is unknown or the light is unpatched; otherwise the universe as the
// patch stores it, which buildDmxMap reads as counting from 1.
int LightManager::fixtureUnivers(int index) const
{
    const Projecteur *light = lightAt(index);
    return light && light->patch() ? light->patch()->universe() : -1;
}

int LightManager::fixtureAddress(int index) const
{
    const Projecteur *light = lightAt(index);
    return light && light->patch() ? light->patch()->address() : 0;
}

QColor LightManager::getGelatine(int index) const
{
    const Profile *profile = profileAt(index);
    // A gel text that QColor cannot parse gives an invalid colour, just as an unknown number does.
    return profile ? QColor::fromString(profile->gel()) : QColor();
}

void LightManager::removeLight(int index)
{
    if (!lightAt(index))
        return;
    // The id is read before the erase destroys the light, so that its placement can be removed
    // afterwards.
    const QString id = m_lights[size_t(index)]->id();
    // Every later light's number drops by one, and the DMX table's slots hold light numbers, which
    // is why the table is marked stale.
    m_lights.erase(m_lights.begin() + index);
    m_dmxMapValid = false;
    removeFixtureRecord(id);
}

int LightManager::findIdInProjecteur(QString id) const
{
    // A linear search: the first light with that id wins, and -1 is returned otherwise.
    for (size_t number = 0; number < m_lights.size(); ++number) {
        if (m_lights[number]->id() == id)
            return int(number);
    }
    return -1;
}

bool LightManager::isPatched(int index) const
{
    const Projecteur *light = lightAt(index);
    return light && light->patched();
}

int LightManager::getNbLights() const
{
    return int(m_lights.size());
}

Projecteur *LightManager::getLight(int index) const
{
    return lightAt(index);
}

Projecteur *LightManager::getLightFromId(QString id) const
{
    const int number = findIdInProjecteur(id);
    return number < 0 ? nullptr : m_lights[size_t(number)].get();
}

int LightManager::getNumRoue(int index) const
{
    const Projecteur *light = lightAt(index);
    return light ? light->numRoue() : 0;
}

} // namespace stagescope
