/*
 * Turns a distance along a route into a position. PreInit stores the nodes' positions and a
 * running sum of the gaps between them; a query then finds the gap that holds the distance and
 * blends between its ends. Nodes that move later have no effect until PreInit runs again.
 */
#include "foundation/CatmullRom.h"

#include "foundation/Gizmos.h"
#include "foundation/KVMathHelper.h"

#include <algorithm>

namespace KVCommon {

using namespace Engine;

void CatmullRom::PreInit() {
    mPoints.clear();
    for (const Node* point : controlPoints) {
        if (point) {
            mPoints.push_back(point->Position());
        }
    }
    // The last entry includes the way back to the first point, which an open route leaves out of
    // its length. Sides of 3, 4 and 5 give 0, 3, 7, 12: the length is 12 when closed and 7 when
    // open.
    mDistances = {0};
    for (size_t index = 0; index < mPoints.size(); ++index) {
        mDistances.push_back(mDistances.back() + Distance(mPoints[index], mPoints[(index + 1) % mPoints.size()]));
    }
}

float CatmullRom::Length() const {
    return closedSpline || mPoints.empty() ? mDistances.back() : mDistances[mPoints.size() - 1];
}

Vector3 CatmullRom::GetPositionByDistance(float distance) const {
    if (Length() <= 0) {
        return mPoints.empty() ? GetNode().Position() : mPoints.front();
    }
    distance = closedSpline ? Repeat(distance, Length()) : Clamp(distance, 0.0f, Length());
    // The bounds keep the result between 1 and the last entry, so there is an entry before it.
    // With 0, 3, 7, 12, a distance of 5 gives to = 2 and t = (5 - 3) / 4 = 0.5.
    const auto next = std::lower_bound(mDistances.begin() + 1, mDistances.end() - 1, distance);
    const auto to = static_cast<int>(next - mDistances.begin());
    const float t = InverseLerp(mDistances[to - 1], mDistances[to], distance);
    return smoothRoute ? CatmullRomEquation(PointAt(to - 2), PointAt(to - 1), PointAt(to), PointAt(to + 1), t)
                       : Lerp(PointAt(to - 1), PointAt(to), t);
}

CatmullRom::PositionAndDirection CatmullRom::GetPosAndDir(float t) const {
    constexpr float kLookAhead = 0.1f;
    const Vector3 position = GetPosition(t);
    return {position, Normalized(GetPositionByDistance(Length() * t + kLookAhead) - position)};
}

// At t = 0 the terms leave p1 and at t = 1 they leave p2; p0 and p3 only shape the bend between.
Vector3 CatmullRom::CatmullRomEquation(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    return 0.5f * (2 * p1 + (p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * (t * t) +
                   (3 * p1 - p0 - 3 * p2 + p3) * (t * t * t));
}

void CatmullRom::DrawGizmos(Gizmos& gizmos, bool selected) {
    PreInit();
    if (mPoints.size() < 2) {
        return;
    }
    const Color color = Color::Yellow().WithAlpha(selected ? 1.0f : 0.5f);
    const int lines = smoothRoute ? editorVisualisationSubsteps : static_cast<int>(mPoints.size());
    const auto sample = [&](int step) {
        return smoothRoute ? GetPosition(static_cast<float>(step) / static_cast<float>(lines)) : PointAt(step);
    };
    for (int step = 0; step < lines; ++step) {
        gizmos.Line(sample(step), sample(step + 1), color);
    }
}

Vector3 CatmullRom::PointAt(int index) const {
    const auto count = static_cast<int>(mPoints.size());
    return mPoints[closedSpline ? KVMathHelper::Mod(index, count) : Clamp(index, 0, count - 1)];
}

} // namespace KVCommon
