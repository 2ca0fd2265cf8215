#pragma once

#include "Channel.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace stagescope {

// One fixture model in one mode, as the controller sends it. It owns its
// channels; a channel's position is its offset from the fixture's address.
class Profile : public QObject
{
    Q_OBJECT
public:
    Profile() = default;
    ~Profile() override;

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QString viewType() const { return m_viewType; }
    void setViewType(const QString &viewType) { m_viewType = viewType; }
    QString power() const { return m_power; }
    void setPower(const QString &power) { m_power = power; }
    int amplitudePan() const { return m_amplitudePan; }
    void setAmplitudePan(int degrees) { m_amplitudePan = degrees; }
    int amplitudeTilt() const { return m_amplitudeTilt; }
    void setAmplitudeTilt(int degrees) { m_amplitudeTilt = degrees; }
    int angleBeam() const { return m_angleBeam; }
    // Also gives the zoom angle its default while none was set.
    void setAngleBeam(int degrees);
    int angleBeamZoom() const { return m_angleBeamZoom; }
    void setAngleBeamZoom(int degrees) { m_angleBeamZoom = degrees; }

    bool reversePan() const { return m_reversePan; }
    void setReversePan(bool on) { m_reversePan = on; }
    bool reverseTilt() const { return m_reverseTilt; }
    void setReverseTilt(bool on) { m_reverseTilt = on; }
    bool reverseIris() const { return m_reverseIris; }
    void setReverseIris(bool on) { m_reverseIris = on; }
    bool reverseDimmer() const { return m_reverseDimmer; }
    void setReverseDimmer(bool on) { m_reverseDimmer = on; }

    bool hasDimmer() const { return m_hasDimmer; }
    void setHasDimmer(bool on) { m_hasDimmer = on; }
    bool hasIris() const { return m_hasIris; }
    void setHasIris(bool on) { m_hasIris = on; }
    bool hasShutter() const { return m_hasShutter; }
    void setHasShutter(bool on) { m_hasShutter = on; }
    bool hasTrichro() const { return m_hasTrichro; }
    void setHasTrichro(bool on) { m_hasTrichro = on; }
    bool hasWheelColor() const { return m_hasWheelColor; }
    void setHasWheelColor(bool on) { m_hasWheelColor = on; }
    bool hasPan() const { return m_hasPan; }
    void setHasPan(bool on) { m_hasPan = on; }
    bool hasTilt() const { return m_hasTilt; }
    void setHasTilt(bool on) { m_hasTilt = on; }

    QString gel() const { return m_gel; }
    void setGel(const QString &gel) { m_gel = gel; }
    QString shape3D() const { return m_shape3D; }
    void setShape3D(const QString &shape) { m_shape3D = shape; }
    int channelCount() const { return m_channelCount; }
    int atlasWheel() const { return m_atlasWheel; }
    void setAtlasWheel(int wheel) { m_atlasWheel = wheel; }
    QString path() const { return m_path; }
    void setPath(const QString &path) { m_path = path; }

    const std::vector<std::unique_ptr<Channel>> &channels() const { return m_channels; }
    // The channel at that position, or null.
    Channel *channel(int position) const;
    void addChannel(std::unique_ptr<Channel> channel);
    // The position of the channel of that name; 0 when there is none.
    int channelNumber(const QString &name) const;
    // Appends the level to the channel at that position; dropped when there
    // is no such channel.
    void addLevel(int position, std::unique_ptr<Level> level);
    // Before the channels of a model are read again. The wheel colours go
    // too: they are named again by the new channels.
    void clearChannels();
    // The position of the first channel of that type; -1 when there is none.
    int indexOfType(int type) const;

    QStringList wheel1Colors() const { return m_wheel1Colors; }
    QStringList wheel2Colors() const { return m_wheel2Colors; }
    void addWheelColor(int wheelNumber, const QString &name);
    // The colour name at a wheel position, counted round the wheel.
    QString wheelColorName(int wheelNumber, int index) const;

    // How strong the beam looks, from the lamp or LED power of the model.
    float powerFactor() const;

private:
    QString m_name = QStringLiteral("??");
    QString m_viewType;
    QString m_power;
    int m_amplitudePan = 0;
    int m_amplitudeTilt = 0;
    int m_angleBeam = 10;
    int m_angleBeamZoom = -1;
    bool m_reversePan = false;
    bool m_reverseTilt = false;
    bool m_reverseIris = false;
    bool m_reverseDimmer = false;
    bool m_hasDimmer = false;
    bool m_hasIris = false;
    bool m_hasShutter = false;
    bool m_hasTrichro = false;
    bool m_hasWheelColor = false;
    bool m_hasPan = false;
    bool m_hasTilt = false;
    QString m_gel = QStringLiteral("white");
    QString m_shape3D = QStringLiteral("?");
    int m_channelCount = 0;
    int m_atlasWheel = 0;
    QHash<QString, int> m_channelNumbers;
    std::vector<std::unique_ptr<Channel>> m_channels;
    QStringList m_wheel1Colors;
    QStringList m_wheel2Colors;
    QString m_path;
};

// The profiles of one light show, kept by the scene controller.
using ProfileList = std::vector<std::unique_ptr<Profile>>;

} // namespace stagescope
