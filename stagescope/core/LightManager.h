#pragma once

#include "FixturePlacements.h"
#include "Projecteur.h"

#include <QColor>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVector3D>
#include <QVector4D>

#include <memory>
#include <vector>

namespace stagescope {

class Channel;
class Profile;

// The lights of the scene and the stored placements of the fixtures. A
// light's number is its position in the light list; the placement list keeps
// its own order, so a light and its placement are joined by the fixture id.
//
// The markup asks about lights by number. A number outside the list gives
// an empty text, 0, false, null, an invalid colour (white for getColor) and
// changes nothing.
class LightManager : public QObject, public FixturePlacements
{
    Q_OBJECT
    Q_PROPERTY(
        QString currentLight READ currentLight WRITE setCurrentLight NOTIFY currentLightChanged)
public:
    explicit LightManager(QObject *parent = nullptr);
    ~LightManager() override;

    QString currentLight() const { return m_currentLight; }
    void setCurrentLight(const QString &id) { m_currentLight = id; }

    // A placement, unless one of that id exists already.
    void addFixtureRecord(const QString &id, const QString &name, const QVector3D &position,
        const QVector3D &rotation, const QVector3D &scale, const QColor &color) override;
    Projecteur *createLight(const QString &id, const QString &name, const QVector3D &position,
        const QVector3D &rotation, const QVector3D &scale, const QColor &color);
    Projecteur *createLightFromRecord(const FixtureRecord &record);
    // The channel that DMX channel index (0 to 511) of universe (from 0)
    // drives, with its light's number and its type; null when no light
    // covers it, the outputs then untouched. The light created first wins.
    // Answered from a table of every universe's channels, made again at the
    // first question after the lights changed.
    Channel *findDmxChannel(int channelIndex, int universe, int &lightNumber, int &type) const;
    // The lights' own changes renew the table by themselves; a change of a
    // light's patch or profile, or of a profile's channels, made outside
    // calls this.
    void invalidateDmxMap() { m_dmxMapValid = false; }
    // Unpatches and drops every light; the placements go too when asked.
    void resetLights(bool dropPlacements);
    bool hasLightWithId(const QString &id) const;
    void removeFixtureRecord(const QString &id);
    // Drops the placements of fixtures that have no light; true when there
    // was none to drop.
    bool dropOrphanPlacements();

    const std::vector<std::unique_ptr<Projecteur>> &lights() const { return m_lights; }
    const std::vector<std::unique_ptr<FixtureRecord>> &placements() const override
    {
        return m_placements;
    }
    const QHash<QString, QVector4D> &colorTable() const { return m_colorTable; }

signals:
    void currentLightChanged(QString ind);

public slots:
    // Reads a colour text ("<Colors><Color name=...>#rrggbb</Color>...")
    // into the colour table, which only grows.
    void onColors(QString colors);
    void onReinit();

public:
    Q_INVOKABLE QString getLightName(int index) const;
    Q_INVOKABLE QString getLightNameId(QString id) const;
    Q_INVOKABLE QString getLightId(int index) const;
    // By fixture name: kept for older markup.
    Q_INVOKABLE void setPosition(QString name, QVector3D pos);
    Q_INVOKABLE QVector3D position(QString name) const;
    Q_INVOKABLE void setRotation(QString name, QVector3D rotation);
    Q_INVOKABLE QVector3D rotation(QString name) const;
    Q_INVOKABLE void setScale(QString name, QVector3D scale);
    Q_INVOKABLE QVector3D scale(QString name) const;
    Q_INVOKABLE void setColor(QString name, QColor color);
    Q_INVOKABLE QColor color(QString name) const;
    Q_INVOKABLE void setPositionId(QString id, QVector3D pos);
    Q_INVOKABLE QVector3D positionId(QString id) const;
    Q_INVOKABLE void setRotationId(QString id, QVector3D rotation);
    Q_INVOKABLE QVector3D rotationId(QString id) const;
    Q_INVOKABLE void setScaleId(QString id, QVector3D scale);
    Q_INVOKABLE QVector3D scaleId(QString id) const;
    Q_INVOKABLE void setColorId(QString id, QColor color);
    Q_INVOKABLE QColor colorId(QString id) const;
    Q_INVOKABLE void setPath(int index, QString path);
    Q_INVOKABLE QString path(int index) const;
    Q_INVOKABLE QString profileName(int index) const;
    Q_INVOKABLE int amplitudePan(int index) const;
    Q_INVOKABLE int amplitudeTilt(int index) const;
    Q_INVOKABLE int angleBeam(int index) const;
    Q_INVOKABLE bool reversePan(int index) const;
    Q_INVOKABLE bool reverseTilt(int index) const;
    Q_INVOKABLE bool reverseIris(int index) const;
    Q_INVOKABLE bool reverseDimmer(int index) const;
    Q_INVOKABLE bool hasPan(int index) const;
    Q_INVOKABLE bool hasTilt(int index) const;
    Q_INVOKABLE bool hasDimmer(int index) const;
    Q_INVOKABLE bool hasIris(int index) const;
    Q_INVOKABLE bool hasShutter(int index) const;
    Q_INVOKABLE bool hasTrichro(int index) const;
    Q_INVOKABLE bool hasWheelColor(int index) const;
    Q_INVOKABLE int getChannel(int index, QString name) const;
    Q_INVOKABLE QVector4D getColor(int numRoue, int index, int numCouleur) const;
    Q_INVOKABLE float getPower(int index) const;
    Q_INVOKABLE int fixtureUnivers(int index) const;
    Q_INVOKABLE int fixtureAddress(int index) const;
    Q_INVOKABLE QColor getGelatine(int index) const;
    Q_INVOKABLE void removeLight(int index);
    Q_INVOKABLE int findIdInProjecteur(QString id) const;
    Q_INVOKABLE bool isPatched(int index) const;
    Q_INVOKABLE int getNbLights() const override;
    Q_INVOKABLE stagescope::Projecteur *getLight(int index) const;
    Q_INVOKABLE stagescope::Projecteur *getLightFromId(QString id) const;
    Q_INVOKABLE int getNumRoue(int index) const;

private:
    Projecteur *lightAt(int index) const;
    Profile *profileAt(int index) const;
    FixtureRecord *placementOfId(const QString &id) const;
    FixtureRecord *placementOfName(const QString &name) const;
    Projecteur *appendLight(std::unique_ptr<Projecteur> light);
    void buildDmxMap() const;

    // Per universe (from 0), per channel: the light that drives it and the
    // channel's position in its profile; light -1 for none.
    struct DmxSlot
    {
        int light = -1;
        int position = 0;
    };
    mutable std::vector<std::vector<DmxSlot>> m_dmxMap;
    mutable bool m_dmxMapValid = false;

    std::vector<std::unique_ptr<Projecteur>> m_lights;
    std::vector<std::unique_ptr<FixtureRecord>> m_placements;
    QString m_currentLight;
    QHash<QString, QVector4D> m_colorTable;
};

} // namespace stagescope
