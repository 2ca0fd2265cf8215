#include "ObjGeometry.h"

#include "ModelKey.h"

#include <ModelCipher.h>

#include <QDebug>
#include <QFile>
#include <QVector2D>

#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

namespace stagescope {

namespace {

std::atomic<quint64> s_modelKey {kCompiledModelKey};

// Splits at every separator, keeping empty parts (two spaces in a row make
// an empty token, as the model format is read here).
void split(QByteArrayView text, char separator, std::vector<QByteArrayView> &parts)
{
    parts.clear();
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = text.indexOf(separator, start);
        if (end < 0) {
            parts.push_back(text.sliced(start));
            return;
        }
        parts.push_back(text.sliced(start, end - start));
        start = end + 1;
    }
}

// A token that is not a number reads as 0; so does an infinite or undefined
// one, which would otherwise poison the bounds.
float number(QByteArrayView token)
{
    bool ok = false;
    const float value = token.toFloat(&ok);
    return ok && std::isfinite(value) ? value : 0.0f;
}

int integer(QByteArrayView token, int fallback)
{
    bool ok = false;
    const int value = token.toInt(&ok);
    return ok ? value : fallback;
}

struct Corner
{
    int position = 0;
    int texture = -1;
    int normal = 0;
};

// A face corner names a position, a texture coordinate (may be empty) and a
// normal; a corner without a normal part is not a vertex of ours.
bool readCorner(QByteArrayView token, Corner &corner, std::vector<QByteArrayView> &parts)
{
    split(token, '/', parts);
    if (parts.size() < 3)
        return false;
    corner.position = integer(parts[0], 0);
    corner.texture = integer(parts[1], -1);
    corner.normal = integer(parts[2], 0);
    return true;
}

// Indices count from 1; anything outside the list gives nothing to read.
template <typename T> T entry(const std::vector<T> &list, int index)
{
    if (index < 1 || qsizetype(index) > qsizetype(list.size()))
        return T();
    return list[size_t(index - 1)];
}

} // namespace

ObjGeometry::ObjGeometry(QQuick3DObject *parent)
    : QQuick3DGeometry(parent)
{
    // No vertices yet, but a whole layout: the renderer divides by the
    // stride, and a model whose file is missing or never named must draw
    // nothing rather than stop the program.
    setLayout();
}

void ObjGeometry::setLayout()
{
    setStride(kStride);
    setPrimitiveType(PrimitiveType::Triangles);
    addAttribute(Attribute::PositionSemantic, 0, Attribute::F32Type);
    addAttribute(Attribute::NormalSemantic, 12, Attribute::F32Type);
    addAttribute(Attribute::TexCoord0Semantic, 24, Attribute::F32Type);
}

void ObjGeometry::setModelKey(quint64 key)
{
    s_modelKey = key;
}

quint64 ObjGeometry::modelKey()
{
    return s_modelKey;
}

void ObjGeometry::setPath(const QString &path)
{
    if (path == m_path)
        return;
    m_path = path;
    emit pathChanged();
    load();
}

void ObjGeometry::setSize(const QVector3D &size)
{
    m_size = size;
    emit sizeChanged();
}

void ObjGeometry::setCenter(const QVector3D &center)
{
    m_center = center;
    emit centerChanged();
}

void ObjGeometry::load()
{
    setNbFaces(0);

    if (!QFile::exists(m_path))
        qDebug() << " fichier introuvable : " << m_path;
    QFile file(m_path);
    if (m_path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return;

    ModelCipher cipher(modelKey());
    cipher.setCompression(ModelCipher::CompressAlways);
    cipher.setIntegrity(ModelCipher::IntegritySha1);
    // A plain or damaged file deciphers to nothing: an empty model.
    const QByteArray text = cipher.decipherBytes(file.readAll());
    file.close();

    std::vector<QVector3D> positions;
    std::vector<QVector2D> coordinates;
    std::vector<QVector3D> normals;
    std::vector<Corner> corners;
    QVector3D minimum(10000, 10000, 10000);
    QVector3D maximum(-10000, -10000, -10000);
    int faces = 0;

    std::vector<QByteArrayView> tokens;
    std::vector<QByteArrayView> parts;
    const QByteArrayView all(text);
    qsizetype start = 0;
    while (start <= all.size()) {
        qsizetype end = all.indexOf('\n', start);
        if (end < 0)
            end = all.size();
        split(all.sliced(start, end - start), ' ', tokens);
        start = end + 1;
        if (tokens.size() < 2)
            continue;

        const QByteArrayView key = tokens[0];
        if (key == "v") {
            if (tokens.size() < 4)
                continue;
            const QVector3D p(number(tokens[1]), number(tokens[2]), number(tokens[3]));
            for (int axis = 0; axis < 3; ++axis) {
                maximum[axis] = std::max(maximum[axis], p[axis]);
                minimum[axis] = std::min(minimum[axis], p[axis]);
            }
            positions.push_back(p);
        } else if (key == "vt") {
            if (tokens.size() >= 3)
                coordinates.emplace_back(number(tokens[1]), number(tokens[2]));
        } else if (key == "vn") {
            if (tokens.size() >= 4)
                normals.emplace_back(number(tokens[1]), number(tokens[2]), number(tokens[3]));
        } else if (key == "f") {
            const size_t count = tokens.size() - 1;
            if (count < 3)
                continue;
            ++faces;
            // A fan around the first corner. A triangle is taken whole or
            // not at all, so that one bad corner cannot shift every later
            // triangle of the list by a vertex.
            Corner triangle[3];
            for (size_t i = 2; i + 1 <= count; ++i) {
                if (readCorner(tokens[1], triangle[0], parts)
                    && readCorner(tokens[i], triangle[1], parts)
                    && readCorner(tokens[i + 1], triangle[2], parts))
                    corners.insert(corners.end(), triangle, triangle + 3);
            }
        }
    }

    QByteArray vertices(qsizetype(corners.size()) * kStride, '\0');
    float *out = reinterpret_cast<float *>(vertices.data());
    for (const Corner &corner : corners) {
        const QVector3D p = entry(positions, corner.position);
        const QVector3D n = entry(normals, corner.normal);
        const QVector2D t = entry(coordinates, corner.texture);
        const float vertex[8] = {p.x(), p.y(), p.z(), n.x(), n.y(), n.z(), t.x(), t.y()};
        std::memcpy(out, vertex, sizeof vertex);
        out += 8;
    }

    clear();
    setNbFaces(faces);
    setVertexData(vertices);
    setLayout();

    // Without a single position the start values would report a model of
    // −20000 units; such a model has no extent and sits at the origin.
    if (positions.empty())
        minimum = maximum = QVector3D();
    setSize(maximum - minimum);
    setBounds(minimum, maximum);
    setCenter(maximum - (maximum - minimum) * 0.5f);
    update();
}

} // namespace stagescope
