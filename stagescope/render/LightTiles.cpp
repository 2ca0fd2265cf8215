#include "LightTiles.h"

#include <QSize>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace stagescope {

namespace {

// Room around the walls, so that points on a wall, the floor or a little
// outside fall inside the grid.
constexpr double kMargin = 0.5;
constexpr double kCellSize = 0.5;
// The shaders' own constants.
constexpr float kPi = 3.14159f;
constexpr float kDepthScale = 400.0f / 199.0f;

struct Texel
{
    float x, y, z, w;
};

bool finite(double value)
{
    return std::isfinite(value);
}

double dot(const double *a, const double *b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

} // namespace

bool LightTiles::Cone::operator==(const Cone &other) const
{
    return everywhere == other.everywhere && tangent == other.tangent
        && std::equal(apex, apex + 3, other.apex) && std::equal(axis, axis + 3, other.axis);
}

LightTiles::LightTiles(QQuick3DObject *parent)
    : QQuick3DTextureData(parent)
{
    setFormat(RGBA32F);
    setHasTransparency(false);
    rebuildGrid();
}

void LightTiles::setEffects(EffectTexture *effects)
{
    if (effects == m_effects)
        return;
    if (m_effects)
        disconnect(m_effects, nullptr, this, nullptr);
    m_effects = effects;
    if (m_effects)
        connect(m_effects, &EffectTexture::refreshed, this, &LightTiles::update);
    m_cones.clear();
    emit effectsChanged();
    update();
}

void LightTiles::setLights(int lights)
{
    if (lights == m_lights)
        return;
    m_lights = lights;
    emit lightsChanged();
    update();
}

void LightTiles::setRoomSize(const QVector3D &size)
{
    if (size == m_room)
        return;
    m_room = size;
    emit roomSizeChanged();
    rebuildGrid();
}

QVector4D LightTiles::gridOrigin() const
{
    return QVector4D(float(m_origin[0]), float(m_origin[1]), float(m_origin[2]), m_usable ? 1 : 0);
}

QVector4D LightTiles::gridStep() const
{
    const float step = float(1.0 / m_cellSize);
    return QVector4D(step, step, step, float(m_width));
}

QVector4D LightTiles::gridCells() const
{
    return QVector4D(float(m_cells[0]), float(m_cells[1]), float(m_cells[2]),
        float(m_cells[0] * m_cells[1] * m_cells[2]));
}

void LightTiles::rebuildGrid()
{
    const double size[3] = {m_room.x(), m_room.y(), m_room.z()};
    bool valid = true;
    for (double side : size)
        valid = valid && finite(side) && side > 0;
    if (!valid) {
        m_cells[0] = m_cells[1] = m_cells[2] = 0;
    } else {
        m_origin[0] = -size[0] / 2 - kMargin;
        m_origin[1] = -kMargin;
        m_origin[2] = -size[2] / 2 - kMargin;
        // Cells of half a metre, larger in a room too big for the cell
        // budget.
        double cell = kCellSize;
        for (;;) {
            qint64 total = 1;
            for (int axis = 0; axis < 3; ++axis) {
                m_cells[axis] = std::max(1, int(std::ceil((size[axis] + 2 * kMargin) / cell)));
                total *= m_cells[axis];
            }
            if (total <= kMaxCells)
                break;
            cell *= 1.1;
        }
        m_cellSize = cell;
    }
    m_cones.clear();
    m_bits.clear();
    update();
    emit gridChanged();
}

LightTiles::Cone LightTiles::coneOf(int row) const
{
    Cone cone;
    const int width = m_effects->width();
    const auto *texels = reinterpret_cast<const Texel *>(m_effects->buffer().constData());
    const Texel &s1 = texels[1 + qsizetype(row) * width];
    const Texel &s3 = texels[3 + qsizetype(row) * width];
    const Texel &s4 = texels[4 + qsizetype(row) * width];
    const Texel &s5 = texels[5 + qsizetype(row) * width];
    const Texel &s6 = texels[6 + qsizetype(row) * width];

    const double forward[3] = {s5.x, s5.y, s5.z};
    const double right[3] = {s6.x, s6.y, s6.z};
    const double values[] = {s1.y, s1.w, s3.w, s4.x, s4.y, s4.z, s4.w, s5.w, forward[0], forward[1],
        forward[2], right[0], right[1], right[2]};
    for (double value : values) {
        if (!finite(value))
            return cone;
    }
    // The shaders measure the pool in the frame of forward and right; out
    // of a plain rotation those are unit length and square to each other,
    // else the distance from the axis is not what they measure.
    if (std::abs(dot(forward, forward) - 1) > 1e-3 || std::abs(dot(right, right) - 1) > 1e-3
        || std::abs(dot(forward, right)) > 1e-3)
        return cone;

    // As the shaders work them out, in both qualities: the full one adds
    // the frost to the angle and stretches an LED bar's pool.
    const float a0 = std::max(s4.w, 1.0f);
    const float zoom = std::max(s1.w, 0.1f);
    const float frost = std::floor(2.5f * s5.w);
    const float stretch = s3.w > 1.1f ? 1.2f * s3.w : 1.0f;
    const double iris = std::abs(double(s1.y));
    double tangent = 0;
    for (const auto &[angle, widening] :
        {std::pair {a0 * zoom + frost, double(stretch)}, std::pair {a0 * zoom, 1.0}}) {
        const double half = 0.5 * double(angle) * double(kPi) / 360.0;
        const double f = std::abs(std::cos(half) / std::sin(half));
        // A point is lit where f * r < iris * w, w = kDepthScale * depth.
        const double t
            = f > 1e-4 && finite(f) ? double(kDepthScale) * iris * widening / f : HUGE_VAL;
        tangent = std::max(tangent, t);
    }
    cone.everywhere = false;
    cone.tangent = finite(tangent) ? tangent * 1.01 + 1e-4 : HUGE_VAL;
    cone.apex[0] = s4.x;
    cone.apex[1] = s4.y;
    cone.apex[2] = s4.z;
    // It shines towards -forward.
    for (int i = 0; i < 3; ++i)
        cone.axis[i] = -forward[i];
    return cone;
}

bool LightTiles::reaches(const Cone &cone, int cell) const
{
    if (cone.everywhere)
        return true;
    const int x = cell % m_cells[0];
    const int y = (cell / m_cells[0]) % m_cells[1];
    const int z = cell / (m_cells[0] * m_cells[1]);
    const double centre[3] = {m_origin[0] + (x + 0.5) * m_cellSize,
        m_origin[1] + (y + 0.5) * m_cellSize, m_origin[2] + (z + 0.5) * m_cellSize};
    const double v[3]
        = {centre[0] - cone.apex[0], centre[1] - cone.apex[1], centre[2] - cone.apex[2]};
    const double length2 = dot(v, v);
    // The sphere round the cell, grown for the shaders' rounding and for a
    // frame that is square to within the tolerance above.
    const double radius
        = 0.5 * std::sqrt(3.0) * m_cellSize * 1.01 + 1e-3 + 0.004 * std::sqrt(length2);
    const double along = dot(v, cone.axis);
    if (along < -radius)
        return false;
    if (!finite(cone.tangent))
        return true;
    const double across = std::sqrt(std::max(length2 - along * along, 0.0));
    const double cosine = 1 / std::sqrt(1 + cone.tangent * cone.tangent);
    const double sine = cone.tangent * cosine;
    // The distance of the centre from the cone's side, taken as a plane
    // through the axis: no point of the sphere is inside when it exceeds
    // the radius.
    return across * cosine - along * sine < radius;
}

void LightTiles::update()
{
    const int cells = m_cells[0] * m_cells[1] * m_cells[2];
    const bool usable = m_effects && m_lights > 0 && cells > 0
        && m_effects->height() == m_lights
        // The shaders read slot n at n / 10 of the row: with the rows'
        // 11 texels that is texel n, which is what the cones are read from.
        && m_effects->width() == 11
        && m_effects->buffer().size()
            == qsizetype(m_effects->width()) * m_lights * EffectTexture::kTexelBytes;
    if (!usable) {
        if (m_usable || m_buffer.isEmpty()) {
            m_usable = false;
            m_cones.clear();
            m_width = 2;
            m_buffer = QByteArray(2 * EffectTexture::kTexelBytes, '\0');
            setSize(QSize(2, 1));
            setTextureData(m_buffer);
            emit gridChanged();
        }
        return;
    }
    const int words = (m_lights + 63) / 64;
    bool changed = !m_usable;
    if (int(m_cones.size()) != m_lights || words != m_words
        || m_bits.size() != size_t(cells) * size_t(words)) {
        m_cones.assign(size_t(m_lights), Cone());
        // No cone is ever equal to this one, so every light is tested.
        for (Cone &cone : m_cones)
            cone.tangent = -1;
        m_words = words;
        m_bits.assign(size_t(cells) * size_t(words), 0);
        m_dirty.assign(size_t(cells), 0);
        m_rewriteAll = true;
        changed = true;
    }
    for (int light = 0; light < m_lights; ++light) {
        const Cone cone = coneOf(light);
        if (cone == m_cones[size_t(light)])
            continue;
        m_cones[size_t(light)] = cone;
        changed = true;
        const quint64 bit = quint64(1) << (light % 64);
        quint64 *word = m_bits.data() + light / 64;
        for (int cell = 0; cell < cells; ++cell, word += words) {
            const quint64 now = reaches(cone, cell) ? bit : 0;
            if ((*word & bit) != now) {
                *word ^= bit;
                m_dirty[size_t(cell)] = 1;
            }
        }
    }
    const bool wasUsable = m_usable;
    m_usable = true;
    const bool resized = changed && upload(m_rewriteAll || !wasUsable);
    if (resized || !wasUsable)
        emit gridChanged();
}

int LightTiles::countOf(int cell) const
{
    int count = 0;
    for (int w = 0; w < m_words; ++w)
        count += __builtin_popcountll(m_bits[size_t(cell) * size_t(m_words) + size_t(w)]);
    return count;
}

void LightTiles::writeRow(int cell)
{
    const qsizetype floatsPerRow = qsizetype(m_width) * 4;
    float *row = reinterpret_cast<float *>(m_buffer.data()) + cell * floatsPerRow;
    std::fill(row, row + floatsPerRow, 0.0f);
    int count = 0;
    for (int w = 0; w < m_words; ++w) {
        quint64 word = m_bits[size_t(cell) * size_t(m_words) + size_t(w)];
        while (word) {
            const int light = w * 64 + __builtin_ctzll(word);
            word &= word - 1;
            row[4 + count++] = float(light);
        }
    }
    row[0] = float(count);
}

bool LightTiles::upload(bool all)
{
    const int cells = m_cells[0] * m_cells[1] * m_cells[2];
    // Lights moving one by one change few cells: those rows are rewritten
    // in place while they fit the rows' width.
    if (!all) {
        const int room = 4 * (m_width - 1);
        for (int cell = 0; cell < cells && !all; ++cell)
            all = m_dirty[size_t(cell)] && countOf(cell) > room;
    }
    bool resized = false;
    if (all) {
        int longest = 0;
        for (int cell = 0; cell < cells; ++cell)
            longest = std::max(longest, countOf(cell));
        const int width = std::max(2, 1 + (longest + 3) / 4);
        resized = width != m_width;
        m_width = width;
        m_buffer = QByteArray(qsizetype(cells) * width * 4 * qsizetype(sizeof(float)), '\0');
        for (int cell = 0; cell < cells; ++cell)
            writeRow(cell);
        setSize(QSize(width, cells));
    } else {
        for (int cell = 0; cell < cells; ++cell) {
            if (m_dirty[size_t(cell)])
                writeRow(cell);
        }
    }
    std::fill(m_dirty.begin(), m_dirty.end(), 0);
    m_rewriteAll = false;
    setTextureData(m_buffer);
    return resized;
}

int LightTiles::cellOf(const QVector3D &point) const
{
    int index[3];
    const double at[3] = {point.x(), point.y(), point.z()};
    for (int axis = 0; axis < 3; ++axis) {
        const double position = std::floor((at[axis] - m_origin[axis]) / m_cellSize);
        if (!(position >= 0 && position < m_cells[axis]))
            return -1;
        index[axis] = int(position);
    }
    return index[0] + m_cells[0] * (index[1] + m_cells[1] * index[2]);
}

QList<int> LightTiles::lightsAt(const QVector3D &point) const
{
    QList<int> listed;
    const int cell = m_usable ? cellOf(point) : -1;
    if (cell < 0) {
        for (int light = 0; light < m_lights; ++light)
            listed << light;
        return listed;
    }
    const auto *row = reinterpret_cast<const float *>(m_buffer.constData()) + cell * m_width * 4;
    const int count = int(row[0]);
    for (int i = 0; i < count; ++i)
        listed << int(row[4 + i]);
    return listed;
}

} // namespace stagescope
