#include "LibraryModels.h"

#include <cmath>

// Model units: 25 units are one metre (the scene draws models at 0.04).
// Fixture bodies turn their arm about the y axis and their head about the
// x axis through the origin, so arms are symmetric about the y axis and
// heads centred on the origin; each kind fits the selection box the fixture
// node gives it, the lens at the node's lens-flare position.

namespace {

constexpr int kRound = 20;

// Two mirrored boxes, left and right of the y axis.
void addMirroredBoxes(Mesh &mesh, const QVector3D &from, const QVector3D &to)
{
    mesh.addBox(from, to);
    mesh.addBox(QVector3D(-from.x(), from.y(), from.z()), QVector3D(-to.x(), to.y(), to.z()));
}

// A hanging moving head: the base on top, the yoke (arm) below it, the head
// turning about the x axis between the arms, the lens underneath.
struct HeadShape
{
    float baseBottom, baseTop, clampTop;
    float yokeBar, armInner, armOuter, armBottom;
    float headRadius, headBottom, headTop;
    float bezelRadius, lensY;
    float rearRadius, rearTop;
};

QList<LibraryModel> movingHead(const QString &name, const HeadShape &s)
{
    Mesh base;
    base.addBox({-3.6f, s.baseBottom, -3.2f}, {3.6f, s.baseTop, 3.2f});
    base.addBox({-1.2f, s.baseBottom + 0.6f, 3.2f}, {1.2f, s.baseBottom + 1.6f, 3.35f});
    base.addCylinder({0, s.baseTop, 0}, {0, s.clampTop, 0}, 1.6f, kRound);

    Mesh arm;
    arm.addBox({-s.armOuter, s.yokeBar, -1.0f}, {s.armOuter, s.baseBottom, 1.0f});
    arm.addCylinder({0, s.baseBottom - 0.2f, 0}, {0, s.baseBottom + 0.1f, 0}, 1.3f, kRound);
    addMirroredBoxes(arm, {s.armInner, s.armBottom, -0.9f}, {s.armOuter, s.yokeBar + 0.1f, 0.9f});
    for (float side : {-1.0f, 1.0f}) {
        arm.addCylinder(
            {side * s.armInner, s.armBottom, 0}, {side * s.armOuter, s.armBottom, 0}, 0.9f, kRound);
        arm.addCylinder(
            {side * (s.headRadius + 0.3f), 0, 0}, {side * s.armInner, 0, 0}, 0.6f, kRound);
    }

    Mesh head;
    head.addCylinder({0, s.headBottom, 0}, {0, s.headTop, 0}, s.headRadius, 24, false);
    head.addDisc({0, s.headTop, 0}, {0, 1, 0}, s.headRadius, 24);
    // The bezel narrows to the lens, the disc facing down.
    head.addFrustum({0, s.headBottom, 0}, s.headRadius, {0, s.lensY, 0}, s.bezelRadius, 24, false);
    head.addDisc({0, s.lensY, 0}, {0, -1, 0}, s.bezelRadius, 24);
    head.addCylinder({0, s.headTop, 0}, {0, s.rearTop, 0}, s.rearRadius, kRound);

    const QString folder = QStringLiteral("elements/fixtures/");
    return {{folder + name + QStringLiteral(".obj"), base},
        {folder + name + QStringLiteral("~2.obj"), arm},
        {folder + name + QStringLiteral("~3.obj"), head}};
}

// A scanner: the lamp housing below, shining up into the mirror, which turns
// at the origin.
QList<LibraryModel> scanner()
{
    Mesh body;
    body.addBox({-1.6f, -10.4f, -1.8f}, {1.6f, -2.2f, 1.8f});
    body.addCylinder({0, -2.2f, 0}, {0, -1.7f, 0}, 0.8f, kRound);
    body.addBox({-0.3f, -2.2f, -1.9f}, {0.3f, -1.0f, -1.6f});
    for (int fin = 0; fin < 5; ++fin) {
        const float z = -1.2f + 0.55f * float(fin);
        addMirroredBoxes(body, {1.6f, -9.5f, z}, {1.9f, -3.5f, z + 0.15f});
    }

    Mesh mirror;
    mirror.addBox({-1.3f, -0.2f, -1.3f}, {1.3f, 0.12f, 1.3f});
    mirror.addCylinder({0, 0.12f, 0}, {0, 0.4f, 0}, 0.25f, 12);

    return {{QStringLiteral("elements/fixtures/scanner.obj"), body},
        {QStringLiteral("elements/fixtures/scanner~2.obj"), mirror}};
}

// A par can in its bracket, one model. Its lens sits on the bottom of its
// box; the lens flare is drawn a little in front of it.
QList<LibraryModel> parCan()
{
    Mesh can;
    can.addCylinder({0, -2.2f, 0}, {0, 1.8f, 0}, 1.75f, 24, false);
    can.addFrustum({0, 1.8f, 0}, 1.75f, {0, 2.2f, 0}, 1.1f, 24);
    can.addCylinder({0, -2.5f, 0}, {0, -2.2f, 0}, 1.85f, 24);
    addMirroredBoxes(can, {1.85f, -0.5f, -0.45f}, {1.98f, 2.35f, 0.45f});
    can.addBox({-1.98f, 2.35f, -0.45f}, {1.98f, 2.5f, 0.45f});
    return {{QStringLiteral("elements/fixtures/par_can.obj"), can}};
}

// An LED bar: a pan base, a yoke as wide as the bar, and the bar itself
// with its row of eight lenses facing down.
QList<LibraryModel> ledBar()
{
    Mesh base;
    base.addBox({-3, 4.6f, -2.5f}, {3, 6.1f, 2.5f});
    base.addBox({-1, 4.9f, 2.5f}, {1, 5.7f, 2.6f});

    Mesh arm;
    arm.addBox({-8.7f, 3.6f, -0.8f}, {8.7f, 4.4f, 0.8f});
    arm.addCylinder({0, 4.4f, 0}, {0, 4.65f, 0}, 1.2f, kRound);
    addMirroredBoxes(arm, {8.05f, -0.8f, -0.8f}, {8.7f, 3.7f, 0.8f});

    Mesh bar;
    bar.addBox({-7.9f, -1.2f, -1.4f}, {7.9f, 1.3f, 1.4f});
    for (int led = 0; led < 8; ++led) {
        const float x = -7.0f + 2.0f * float(led);
        bar.addCylinder({x, -1.5f, 0}, {x, -1.2f, 0}, 0.75f, 16);
    }
    for (int fin = 0; fin < 7; ++fin) {
        const float z = -1.2f + 0.4f * float(fin);
        bar.addBox({-7.6f, 1.3f, z - 0.06f}, {7.6f, 1.6f, z + 0.06f});
    }
    for (float side : {-1.0f, 1.0f})
        bar.addCylinder({side * 7.9f, 0, 0}, {side * 8.05f, 0, 0}, 0.5f, 12);

    const QString folder = QStringLiteral("elements/fixtures/led_bar");
    return {{folder + QStringLiteral(".obj"), base}, {folder + QStringLiteral("~2.obj"), arm},
        {folder + QStringLiteral("~3.obj"), bar}};
}

// A truss piece along x, centred, 0.3 m across (7.5 units): two, three or
// four chords joined by zigzag braces on every face and a rung at each end.
LibraryModel truss(const QString &type, int chords, float length, const QString &lengthName)
{
    constexpr float kChord = 0.6f;
    constexpr float kBrace = 0.3f;
    const float half = 7.5f / 2 - kChord; // centre of a chord from the middle
    QList<QVector2D> section; // (y, z) of each chord
    if (chords == 2) {
        section = {{half, 0}, {-half, 0}};
    } else if (chords == 3) {
        const float height = 2 * half * std::sqrt(3.0f) / 2;
        section = {{height / 2, 0}, {-height / 2, half}, {-height / 2, -half}};
    } else {
        section = {{half, half}, {half, -half}, {-half, -half}, {-half, half}};
    }

    Mesh mesh;
    for (const QVector2D &chord : section)
        mesh.addCylinder(
            {-length / 2, chord.x(), chord.y()}, {length / 2, chord.x(), chord.y()}, kChord, 8);

    const int bays = std::max(1, int(std::lround(length / 12.5f)));
    const float end = 1.0f;
    const float bay = (length - 2 * end) / float(bays);
    const int faces = chords == 2 ? 1 : chords;
    for (int face = 0; face < faces; ++face) {
        const QVector2D a = section.at(face);
        const QVector2D b = section.at((face + 1) % chords);
        auto at
            = [](float x, const QVector2D &chord) { return QVector3D(x, chord.x(), chord.y()); };
        const float first = -length / 2 + end;
        const float last = length / 2 - end;
        mesh.addCylinder(at(first, a), at(first, b), kBrace, 6, false);
        mesh.addCylinder(at(last, a), at(last, b), kBrace, 6, false);
        for (int i = 0; i < bays; ++i) {
            const float x0 = first + bay * float(i);
            const float x1 = x0 + bay;
            if (i % 2 == 0)
                mesh.addCylinder(at(x0, a), at(x1, b), kBrace, 6, false);
            else
                mesh.addCylinder(at(x0, b), at(x1, a), kBrace, 6, false);
        }
    }
    return {QStringLiteral("elements/objects/truss/") + type + lengthName + QStringLiteral(".obj"),
        mesh};
}

// Decor objects stand on the floor (y = 0), centred on their footprint.
LibraryModel chair()
{
    Mesh mesh;
    mesh.addBox({-5.5f, 10.5f, -5.5f}, {5.5f, 11.5f, 5.5f});
    for (float x : {-1.0f, 1.0f})
        for (float z : {-1.0f, 1.0f})
            mesh.addBox({x * 4.7f, 0, z * 4.7f}, {x * 5.5f, 10.5f, z * 5.5f});
    addMirroredBoxes(mesh, {4.7f, 11.5f, -5.5f}, {5.5f, 23.0f, -4.7f});
    mesh.addBox({-4.7f, 16.0f, -5.4f}, {4.7f, 22.2f, -4.8f});
    return {QStringLiteral("elements/objects/chairs/chair.obj"), mesh};
}

LibraryModel stool()
{
    Mesh mesh;
    mesh.addCylinder({0, 17.0f, 0}, {0, 18.5f, 0}, 4.5f, kRound);
    QList<QVector3D> ring;
    for (int leg = 0; leg < 4; ++leg) {
        const float angle = float(M_PI) * (0.25f + 0.5f * float(leg));
        const QVector3D foot(4.0f * std::cos(angle), 0, 4.0f * std::sin(angle));
        const QVector3D top(3.0f * std::cos(angle), 17.0f, 3.0f * std::sin(angle));
        mesh.addCylinder(foot, top, 0.45f, 8);
        ring << foot + (top - foot) * (6.5f / 17.0f);
    }
    for (int i = 0; i < 4; ++i)
        mesh.addCylinder(ring.at(i), ring.at((i + 1) % 4), 0.25f, 6, false);
    return {QStringLiteral("elements/objects/chairs/stool.obj"), mesh};
}

LibraryModel crate()
{
    Mesh mesh;
    mesh.addBox({-7.5f, 0, -7.5f}, {7.5f, 15.0f, 7.5f});
    return {QStringLiteral("elements/objects/boxes/crate.obj"), mesh};
}

LibraryModel flightCase()
{
    Mesh mesh;
    mesh.addBox({-12, 1.2f, -8}, {12, 18, 8});
    // Aluminium edges along the four vertical and eight horizontal edges.
    for (float x : {-1.0f, 1.0f})
        for (float z : {-1.0f, 1.0f})
            mesh.addBox({x * 11.6f, 1.2f, z * 7.6f}, {x * 12.2f, 18.0f, z * 8.2f});
    for (float y : {1.2f, 17.4f}) {
        for (float z : {-1.0f, 1.0f})
            mesh.addBox({-12.2f, y, z * 7.6f}, {12.2f, y + 0.6f, z * 8.2f});
        for (float x : {-1.0f, 1.0f})
            mesh.addBox({x * 11.6f, y, -8.2f}, {x * 12.2f, y + 0.6f, 8.2f});
    }
    addMirroredBoxes(mesh, {12.2f, 12.0f, -2.5f}, {12.7f, 13.0f, 2.5f});
    for (float x : {-1.0f, 1.0f})
        for (float z : {-1.0f, 1.0f})
            mesh.addCylinder(
                {x * 10.0f - 0.4f, 0.6f, z * 6.0f}, {x * 10.0f + 0.4f, 0.6f, z * 6.0f}, 0.6f, 12);
    return {QStringLiteral("elements/objects/boxes/flight_case.obj"), mesh};
}

LibraryModel table()
{
    Mesh mesh;
    mesh.addBox({-20, 28, -10}, {20, 30, 10});
    for (float x : {-1.0f, 1.0f})
        for (float z : {-1.0f, 1.0f})
            mesh.addBox({x * 17.6f, 0, z * 7.6f}, {x * 19.0f, 28, z * 9.0f});
    addMirroredBoxes(mesh, {17.6f, 25, -7.6f}, {18.2f, 28, 7.6f});
    mesh.addBox({-17.6f, 25, -9.0f}, {17.6f, 28, -8.4f});
    mesh.addBox({-17.6f, 25, 8.4f}, {17.6f, 28, 9.0f});
    return {QStringLiteral("elements/objects/tables/table.obj"), mesh};
}

LibraryModel speaker()
{
    Mesh mesh;
    mesh.addBox({-6, 0, -6.5f}, {6, 25, 6.5f});
    mesh.addCylinder({0, 8, 6.5f}, {0, 8, 6.7f}, 4.8f, 24);
    mesh.addCylinder({0, 8, 6.7f}, {0, 8, 7.0f}, 1.5f, 16);
    mesh.addBox({-3.5f, 16.5f, 6.5f}, {3.5f, 21.5f, 6.8f});
    mesh.addCylinder({0, 19, 6.8f}, {0, 19, 7.0f}, 1.0f, 16);
    return {QStringLiteral("elements/objects/speakers/speaker.obj"), mesh};
}

} // namespace

QList<LibraryModel> libraryModels()
{
    QList<LibraryModel> models;
    // Spot: a long barrel with a narrow lens.
    models << movingHead(QStringLiteral("moving_head_spot"),
        {4.6f, 6.8f, 7.0f, 3.9f, 2.0f, 2.7f, -0.6f, 1.45f, -2.1f, 1.6f, 1.3f, -2.4f, 1.0f, 1.85f});
    // Wash: a short, wide drum with a broad lens.
    models << movingHead(QStringLiteral("moving_head_wash"),
        {5.0f, 7.2f, 7.45f, 4.3f, 2.3f, 3.0f, -0.6f, 1.95f, -1.2f, 1.3f, 1.8f, -1.5f, 1.2f, 1.6f});
    models << scanner() << parCan() << ledBar();

    const struct
    {
        const char *prefix;
        int chords;
    } types[] = {{"ladder_", 2}, {"triangle_", 3}, {"square_", 4}};
    for (const auto &type : types) {
        models << truss(QLatin1String(type.prefix), type.chords, 100, QStringLiteral("4m"))
               << truss(QLatin1String(type.prefix), type.chords, 50, QStringLiteral("2m"))
               << truss(QLatin1String(type.prefix), type.chords, 25, QStringLiteral("1m"));
    }

    models << chair() << stool() << crate() << flightCase() << table() << speaker();
    return models;
}
