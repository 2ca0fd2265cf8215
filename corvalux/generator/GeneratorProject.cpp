/*
 * Keeps each fixture's per-channel copies of the points in step with the project's channels.
 * `renumberFixtures` makes each fixture's index equal to its list position, which `fanPoint`
 * relies on. `initFixturesPoints` gives every fixture one state per channel. `fanPoint` then
 * reshapes one point across the fixtures between the two ends.
 */
#include "GeneratorProject.h"

void GeneratorProject::renumberFixtures()
{
    for (int i = 0; i < fixtures.size(); ++i)
        fixtures[i].index = qint16(i);
}

void GeneratorProject::initFixturesPoints()
{
    for (GeneratorChannel &channel : channels) {
        GeneratorFixtureChannel state;
        // A channel without points gets its defaults and is inserted at its index, clamped to the
        // fixture's state count. For example, channel 5 on a fixture holding 3 states lands at
        // position 3.
        if (!channel.pointsInitialised) {
            channel.resetPoints();
            state.points = channel.points;
            // A new channel reaches every fixture at its own position.
            for (GeneratorFixture &fixture : fixtures)
                fixture.channels.insert(
                    qBound(0, int(channel.index), int(fixture.channels.size())), state);
        } else {
            state.points = channel.points;
            for (GeneratorFixture &fixture : fixtures) {
                // Initialised fixtures already hold this channel's state; only new fixtures get
                // one appended, in channel order.
                if (!fixture.initialised)
                    fixture.channels.append(state);
            }
        }
    }
    // Marked only after every channel is handled, so a new fixture receives a state from each
    // channel.
    for (GeneratorFixture &fixture : fixtures)
        fixture.initialised = true;
}

void GeneratorProject::fanPoint(const GeneratorChannel &channel, qint16 p)
{
    const int n = fixtures.size();
    // With fewer than two fixtures there are no two ends to interpolate between.
    if (n < 2 || p < 0)
        return;
    const int c = channel.index;
    auto pointOf = [c, p](GeneratorFixture &fixture) -> GeneratorPoint * {
        if (c < 0 || c >= fixture.channels.size())
            return nullptr;
        QList<GeneratorPoint> &points = fixture.channels[c].points;
        return p < points.size() ? &points[p] : nullptr;
    };
    const GeneratorPoint *firstPoint = pointOf(fixtures.first());
    const GeneratorPoint *lastPoint = pointOf(fixtures.last());
    if (!firstPoint || !lastPoint)
        return;
    const GeneratorPoint first = *firstPoint;
    const GeneratorPoint last = *lastPoint;
    for (int i = 1; i < n - 1; ++i) {
        GeneratorPoint *point = pointOf(fixtures[i]);
        if (!point)
            continue;
        // The fixture index is used, not the loop position. With 5 fixtures, first.x 0 and last.x
        // 400, index 2 gives 0 + 400*2/4 = 200. The 64-bit product keeps the multiplication from
        // overflowing.
        const qint64 k = fixtures[i].index;
        point->x = qint32(first.x + (qint64(last.x) - first.x) * k / (n - 1));
        point->y = qint32(first.y + (qint64(last.y) - first.y) * k / (n - 1));
    }
}
