/*
 * Collects timed lines and turns those still alive into one line mesh with two vertices a line,
 * rebuilt at each AppendTo. The item points to this object's mesh and material, so it must not
 * outlive them.
 */
#include "engine/render/gl/DebugLines.h"

#include "engine/core/Time.h"
#include "engine/render/Material.h"

#include <numeric>

namespace Engine {

void DebugLines::Add(Vector3 from, Vector3 to, Color color, float seconds) {
    mLines.push_back({from, to, ToColor32(color), Time::FrameCount(), Time::UnscaledNow() + seconds});
}

void DebugLines::DropExpired() {
    // The frame test keeps a line of 0 seconds for the frame it was added in: added in frame 100,
    // it stays throughout 100 and goes in 101.
    std::erase_if(
        mLines, [](const Line& line) { return line.frame < Time::FrameCount() && line.expiry <= Time::UnscaledNow(); });
}

void DebugLines::AppendTo(std::vector<DrawItem>& items) {
    if (mLines.empty()) {
        return;
    }
    if (!mMaterial) {
        mMaterial = Material::Particle();
        mMaterial->SetKeyword("NO_FOG", true);
        mMesh.topology = Topology::Lines;
    }

    std::vector<Vector3> positions;
    std::vector<Color32> colors;
    for (const Line& line : mLines) {
        positions.insert(positions.end(), {line.from, line.to});
        colors.insert(colors.end(), 2, line.color);
    }
    std::vector<uint32_t> indices(positions.size());
    std::iota(indices.begin(), indices.end(), 0u);
    mMesh.SetPositions(positions);
    mMesh.SetColors(colors);
    mMesh.SetIndices(indices);
    items.push_back({.geometry = {&mMesh}, .material = mMaterial.get()});
}

} // namespace Engine
