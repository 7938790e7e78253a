/*
 * Builds the cut sides of the terrain and the tray beneath them as one mesh. OnLateUpdate keeps
 * the node under the terrain's target and starts a rebuild when the target has moved sideways or
 * the time is up. A rebuild first settles the floor, on which the sides and the tray both stand,
 * then walks along each side column by column. `terrain`, its target and `model` must be set
 * before the first update.
 */
#include "content/scenes/BoardTray.h"

#include "engine/core/Time.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "world/materials/BlockBase.h"
#include "world/terrain/ChunkTerrain.h"

#include <array>

using namespace Engine;

namespace Brickvale {

namespace {

constexpr std::array kSides = {Vector3::Left(), Vector3::Right(), Vector3::Back(), Vector3::Forward()};

/// How soon chunks that arrive, and edits at the edge, show in the sides.
constexpr float kRebuildSeconds = 0.5f;

/// In blocks.
constexpr int kGroundAboveFloor = 5;
// From -32 to 28 this gives 13 samples each way, 169 columns in a pass, so a narrow pit between
// them can be missed.
constexpr float kFloorSampleSpacing = 5;
constexpr float kRimWidth = 3;
constexpr float kTrayThickness = 2.5f;

constexpr Color kWood = Color::FromHex(0xD9A866);
constexpr Color kRimPaint = Color::FromHex(0xFFC247);

} // namespace

void BoardTray::OnEnable() {
    // Forgets the lowest ground of the last use. With no time left, the next update rebuilds even
    // if the target has not moved.
    mFloor.reset();
    mSecondsToRebuild = 0;
}

void BoardTray::OnLateUpdate() {
    const Vector3 target = terrain->target->Position();
    // The node stays at height 0, so heights in the mesh are the terrain's own block heights. A
    // target that moves straight up or down causes no rebuild.
    const Vector3 center(target.x, 0, target.z);
    mSecondsToRebuild -= Time::UnscaledDelta();
    if (center != GetNode().Position() || mSecondsToRebuild <= 0) {
        GetNode().SetPosition(center);
        mSecondsToRebuild = kRebuildSeconds;
        Rebuild();
    }
}

void BoardTray::Rebuild() {
    LowerFloor();
    // No sample has found a block since the node was enabled, so there is no height to stand the
    // tray on.
    if (!mFloor) {
        model->mesh = nullptr;
        return;
    }
    MeshBuilder mesh;
    for (const Vector3 outwards : kSides) {
        AddSide(mesh, outwards);
    }
    AddTray(mesh);
    model->mesh = mesh.Build();
}

void BoardTray::LowerFloor() {
    for (float x = -kHalfWidth; x <= kHalfWidth; x += kFloorSampleSpacing) {
        for (float z = -kHalfWidth; z <= kHalfWidth; z += kFloorSampleSpacing) {
            Vector3 cell = GetNode().Position() + Vector3(x, 0, z);
            cell.y = static_cast<float>(terrain->GetXZHeight(cell));
            if (terrain->GetBlock(cell) == 0) {
                continue;
            }
            // Goes down through water, plants and the like to solid ground, but not below 0.
            while (cell.y > 0 && !terrain->GetBlockBase(cell).Solid) {
                --cell.y;
            }
            // Solid ground at 64 gives a floor of 59. A later sample at 70 would give 65, and the
            // minimum keeps 59.
            const int floor = TruncateToInt(cell.y) - kGroundAboveFloor;
            mFloor = std::min(floor, mFloor.value_or(floor));
        }
    }
}

void BoardTray::AddSide(MeshBuilder& mesh, Vector3 outwards) const {
    const Vector3 right = Cross(outwards, Vector3::Up());
    const Vector3 middle = GetNode().Position() + outwards * kHalfWidth;
    const float center = Dot(middle, right);
    // Cuts the side at whole block coordinates, with part strips at the ends. For a centre of 10.3
    // the first cell is -22, whose strip runs from -32 to -31.3, and the last is 42, from 31.7 to
    // 32.
    for (float cell = std::floor(center - kHalfWidth); cell < center + kHalfWidth; ++cell) {
        const float from = std::max(cell - center, -kHalfWidth);
        const float to = std::min(cell + 1 - center, kHalfWidth);
        AddColumn(mesh, middle + right * ((from + to) / 2), right * ((to - from) / 2), outwards);
    }
}

void BoardTray::AddColumn(MeshBuilder& mesh, Vector3 middle, Vector3 halfWidth, Vector3 outwards) const {
    constexpr float kInside = 0.01f;
    // Looks up blocks a little inside the edge. A side that falls exactly between two blocks then
    // shows the one on the board, not its neighbour outside.
    const Vector3 column = middle - outwards * kInside;
    const auto typeAt = [&](int y) { return &terrain->GetBlockBase(column + Vector3::Up() * static_cast<float>(y)); };
    const int top = terrain->GetXZHeight(column);

    // Joins neighbouring blocks of one type into a single quad. With a floor of 59, stone up to 62
    // and grass at 63, the quads span 59 to 63 and 63 to 64. `to` moves on by at least one each
    // time, since the block at `from` matches itself, so the loop ends.
    for (int from = *mFloor, to = from; from <= top; from = to) {
        const BlockBase* type = typeAt(from);
        while (to <= top && typeAt(to) == type) {
            ++to;
        }
        // Other blocks that are not solid, such as air, leave a gap in the side.
        if (type->Solid || type->category == BlockBase::Category::Fluid) {
            const Vector3 halfHeight = Vector3::Up() * (static_cast<float>(to - from) / 2);
            // Relative to the node, as the mesh is drawn there, while the lookups above use world
            // positions.
            const Vector3 foot = middle - GetNode().Position() + Vector3::Up() * static_cast<float>(from);
            mesh.SetColor(type->mMapColor.WithAlpha(1)).AddQuad(foot + halfHeight, halfWidth, halfHeight);
        }
    }
}

void BoardTray::AddTray(MeshBuilder& mesh) const {
    constexpr float kTrayWidth = 2 * (kHalfWidth + kRimWidth);
    constexpr float kRounding = 0.8f;
    const Vector3 floor = Vector3::Up() * static_cast<float>(*mFloor);
    // The top of the wood is level with the floor. It is 73 wide, so it juts out 1.5 beyond the
    // rim on either side.
    mesh.SetColor(kWood).AddRoundedBox(floor + Vector3::Down() * (kTrayThickness / 2),
                                       {kTrayWidth + kRimWidth, kTrayThickness, kTrayWidth + kRimWidth}, kRounding);
    mesh.SetColor(kRimPaint);
    for (const Vector3 outwards : kSides) {
        // For the right side this is 3 by 3 by 70, long in z. The bars are centred on the floor's
        // height and overlap at the corners; their upper half hides the foot of the sides.
        const Vector3 size =
            Abs(Cross(outwards, Vector3::Up())) * kTrayWidth + (Abs(outwards) + Vector3::Up()) * kRimWidth;
        mesh.AddRoundedBox(floor + outwards * (kHalfWidth + kRimWidth / 2), size, kRounding);
    }
}

} // namespace Brickvale
