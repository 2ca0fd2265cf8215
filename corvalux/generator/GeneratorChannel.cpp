#include "GeneratorChannel.h"

#include "GeneratorFixture.h"

#include <cmath>
#include <limits>

namespace {
GeneratorPoint makePoint(qint32 x, qint32 y, qint32 time, qint32 transition)
{
    GeneratorPoint point;
    point.x = x;
    point.y = y;
    point.time = time;
    point.transition = transition;
    return point;
}

// Truncates towards zero into 0..65535; not-a-number gives 0. Curves of
// extrapolated segments can run far outside the scale, and a conversion of
// an out-of-range real to an integer is undefined.
qint32 clampTrunc16(double v)
{
    if (!(v > 0))
        return 0;
    if (v >= 65535)
        return 65535;
    return qint32(v);
}

// Truncates towards zero into the 32-bit range.
qint32 truncToInt32(float v)
{
    if (std::isnan(v))
        return 0;
    if (v <= float(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    if (v >= float(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    return qint32(v);
}

void resetPoint(GeneratorPoint &out)
{
    out.name.clear();
    out.linkedId.clear();
    out.time = 0;
    out.value = 0;
    out.transition = 0;
}

// The cubic Bezier from a through c1, c2 to b at u: 1 - u in single
// precision, the blend in double precision.
double bezier(float u, qint32 a, qint32 c1, qint32 c2, qint32 b)
{
    const double v = double(1.0f - u);
    const double w = double(u);
    return v * v * v * a + 3 * v * v * w * c1 + 3 * v * w * w * c2 + w * w * w * b;
}
} // namespace

QList<GeneratorPoint> GeneratorChannel::defaultPoints(int type)
{
    using P = GeneratorPoint;
    switch (type) {
    case TypeSingle:
        return {makePoint(0, 65535, 0, P::TransitionPoint),
            makePoint(65535, 65535, 65535, P::TransitionPoint)};
    case TypePanTilt:
        // A circle through the middles of the four sides.
        return {makePoint(0, 32767, 0, P::TransitionCurve),
            makePoint(32767, 65535, 16391, P::TransitionCurve),
            makePoint(65535, 32767, 32782, P::TransitionCurve),
            makePoint(32767, 0, 49179, P::TransitionCurve)};
    case TypeRgb:
    case TypeCmy:
        // Three hues near half radius of the colour wheel.
        return {makePoint(24997, 47034, 0, P::TransitionCurve),
            makePoint(25448, 18279, 21845, P::TransitionCurve),
            makePoint(49545, 31653, 43690, P::TransitionCurve)};
    default:
        return {};
    }
}

void GeneratorChannel::resetPoints()
{
    points = defaultPoints(Type);
    pointsInitialised = true;
}

qint32 GeneratorChannel::pointAtTime(
    const GeneratorFixture &fixture, qint32 duration, qint32 t, GeneratorPoint &out) const
{
    if (index < 0 || index >= fixture.channels.size())
        return -1;
    const QList<GeneratorPoint> &p = fixture.channels.at(index).points;
    const int n = p.size();
    if (n == 0)
        return -1;

    // A pass of no length has only its start. The quotient lies below 65536
    // and the dividend below 2^47, so a division in double precision gives
    // the integer quotient exactly, and is much quicker than one in 64 bits.
    qint64 pos = 0;
    if (duration > 0)
        pos = qint64(double(qint64(t % duration) * 65535) / double(duration));

    int seg = 0;
    for (int i = Type == TypeSingle ? n - 2 : n - 1; i >= 0; --i) {
        if (p.at(i).time <= pos) {
            seg = i;
            break;
        }
    }

    const qint64 from = p.at(seg).time;
    const qint64 to = seg == n - 1 ? 65535 : p.at(seg + 1).time;
    float l = 0;
    float e = 0;
    if (duration > 0) {
        l = float(qint64(duration) * (to - from) / 65535);
        // A segment shorter than a millisecond is held at its start.
        if (l != 0)
            e = float(pos - from) / (float(to - from) / l);
    }

    interpolate(p, qint16(seg), e, l, out);
    out.time = qint32(pos);

    if (Type == TypeSingleLevels) {
        const GeneratorPoint &a = p.at(seg);
        out.value = a.value;
        if (a.transition == GeneratorPoint::TransitionLine && l != 0) {
            const GeneratorPoint &b = p.at(seg == n - 1 ? 0 : seg + 1);
            out.value = truncToInt32(e * float(qint64(b.value) - a.value) / l + float(a.value));
        }
    }
    return seg;
}

void GeneratorChannel::interpolate(
    const QList<GeneratorPoint> &p, qint16 a, float e, float l, GeneratorPoint &out) const
{
    const int n = p.size();
    if (a < 0 || a >= n)
        return;
    const GeneratorPoint &pa = p.at(a);
    const GeneratorPoint &pb = a == n - 1 ? p.at(0) : p.at(a + 1);
    const float u = l != 0 ? e / l : 0.0f;

    switch (pa.transition) {
    case GeneratorPoint::TransitionCurve: {
        // A cardinal spline through the neighbours, which wrap around the
        // ends of a closed loop; an open (single) curve ends on itself.
        const GeneratorPoint &pr = a >= 1 ? p.at(a - 1) : (Type != TypeSingle ? p.at(n - 1) : pa);
        const GeneratorPoint *n2;
        if (a == n - 2)
            n2 = Type != TypeSingle ? &p.at(0) : &pb;
        else if (a == n - 1)
            n2 = n > 1 ? &p.at(1) : &p.at(0);
        else
            n2 = &p.at(a + 2);
        if (pa.x == pb.x && pa.y == pb.y) {
            out.x = pa.x;
            out.y = pa.y;
        } else {
            const qint32 c1x = pa.x + (pb.x - pr.x) / 4;
            const qint32 c1y = pa.y + (pb.y - pr.y) / 4;
            const qint32 c2x = pb.x - (n2->x - pa.x) / 4;
            const qint32 c2y = pb.y - (n2->y - pa.y) / 4;
            resetPoint(out);
            out.x = clampTrunc16(bezier(u, pa.x, c1x, c2x, pb.x));
            out.y = clampTrunc16(bezier(u, pa.y, c1y, c2y, pb.y));
        }
        break;
    }
    case GeneratorPoint::TransitionLine: {
        // Eased: the control points lie a quarter of the way along.
        const qint32 c1x = pa.x + (pb.x - pa.x) / 4;
        const qint32 c1y = pa.y + (pb.y - pa.y) / 4;
        const qint32 c2x = pb.x - (pb.x - pa.x) / 4;
        const qint32 c2y = pb.y - (pb.y - pa.y) / 4;
        resetPoint(out);
        out.x = clampTrunc16(bezier(u, pa.x, c1x, c2x, pb.x));
        out.y = clampTrunc16(bezier(u, pa.y, c1y, c2y, pb.y));
        break;
    }
    default:
        // Hold; on a single channel x follows time.
        if (Type == TypeSingle && l != 0) {
            const qint64 x = qint64(pa.x) + truncToInt32(float(qint64(pb.x) - pa.x) / l * e);
            out.x = qint32(qBound(qint64(0), x, qint64(65535)));
        } else {
            out.x = pa.x;
        }
        out.y = pa.y;
        break;
    }

    out.x = qBound(0, out.x, 65535);
    out.y = qBound(0, out.y, 65535);
    out.disabled = pa.disabled;
    out.transition = pa.transition;
}
