#pragma once

#include "EffectTexture.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QQuick3DTextureData>
#include <QVector3D>
#include <QVector4D>

#include <vector>

namespace stagescope {

// Which lights can reach each part of the stage, so that the surface
// shaders loop over those lights only instead of every light for every
// pixel. The room is cut into a grid of cells; a light is listed in a cell
// when the cone it lights (its beam angle with zoom and frost, its iris,
// the stretch of an LED bar's pool, in either quality) may touch the cell.
// The test is conservative: a light left out of a cell adds nothing to any
// point of it, so the sum over the list equals the sum over every light.
//
// The texture has one row per cell, cells counted x first, then y, then z:
// texel 0 holds the number of lights listed, the texels after it the light
// indices four to a texel, in ascending order (the order of the full loop,
// so the sum comes out the same). Points outside the grid, and every point
// when the lists cannot be trusted (the rows the shaders read differ from
// the light count), loop over every light.
//
// The lists follow the effect texture: each refresh there retests the
// lights whose cone changed.
class LightTiles : public QQuick3DTextureData
{
    Q_OBJECT
    Q_PROPERTY(
        stagescope::EffectTexture *effects READ effects WRITE setEffects NOTIFY effectsChanged)
    Q_PROPERTY(int lights READ lights WRITE setLights NOTIFY lightsChanged)
    Q_PROPERTY(QVector3D roomSize READ roomSize WRITE setRoomSize NOTIFY roomSizeChanged)
    Q_PROPERTY(QVector4D gridOrigin READ gridOrigin NOTIFY gridChanged)
    Q_PROPERTY(QVector4D gridStep READ gridStep NOTIFY gridChanged)
    Q_PROPERTY(QVector4D gridCells READ gridCells NOTIFY gridChanged)

public:
    static constexpr int kMaxCells = 4096;

    explicit LightTiles(QQuick3DObject *parent = nullptr);

    EffectTexture *effects() const { return m_effects; }
    // The number of lights the surface shaders loop over.
    int lights() const { return m_lights; }
    // Width, height and depth of the room: x and z centred on 0, y from 0.
    QVector3D roomSize() const { return m_room; }

    // xyz: the grid's lowest corner; w: 1 when the lists are in use.
    QVector4D gridOrigin() const;
    // xyz: cells per unit of length; w: texels per row.
    QVector4D gridStep() const;
    // xyz: cells along each axis; w: all cells (the rows).
    QVector4D gridCells() const;

    // The lights listed for the cell holding point, ascending; every light
    // when the point is outside the grid or the lists are not in use.
    QList<int> lightsAt(const QVector3D &point) const;

public slots:
    void setEffects(stagescope::EffectTexture *effects);
    void setLights(int lights);
    void setRoomSize(const QVector3D &size);
    // Retests the lights whose cone changed and uploads the lists if any did.
    void update();

signals:
    void effectsChanged();
    void lightsChanged();
    void roomSizeChanged();
    void gridChanged();

private:
    // What decides where a light can shine: apex, the direction it
    // shines towards, and the tangent of the half angle of a cone holding
    // every lit point (infinite: the whole half space in front).
    struct Cone
    {
        double apex[3] = {0, 0, 0};
        double axis[3] = {0, 0, 0};
        double tangent = 0;
        // Listed everywhere: values the cone cannot be worked out from.
        bool everywhere = true;
        bool operator==(const Cone &other) const;
    };

    void rebuildGrid();
    Cone coneOf(int row) const;
    bool reaches(const Cone &cone, int cell) const;
    // Hands the lists to the renderer, every row rewritten or only the
    // rows of cells whose lights changed; true when the rows changed width.
    bool upload(bool all);
    int countOf(int cell) const;
    void writeRow(int cell);
    int cellOf(const QVector3D &point) const;

    QPointer<EffectTexture> m_effects;
    int m_lights = 0;
    QVector3D m_room {12, 6, 7};

    bool m_usable = false;
    double m_origin[3] = {0, 0, 0};
    double m_cellSize = 1;
    int m_cells[3] = {1, 1, 1};
    int m_width = 2;
    // Per light its cone as last tested; per cell a bit per light.
    std::vector<Cone> m_cones;
    int m_words = 0;
    std::vector<quint64> m_bits;
    // Cells whose lights changed since the last upload.
    std::vector<quint8> m_dirty;
    bool m_rewriteAll = true;
    QByteArray m_buffer;
};

} // namespace stagescope
