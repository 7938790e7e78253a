/*
 * Builds the geometry of block shapes in a cell that runs from 0 to 1 on each axis. The transform,
 * mapping and tile of a ShapeBuilder hold for what is added after they are set, so parts that stay
 * in place are added before the transform changes. Shapes are laid out facing one way, then turned
 * or mirrored about the cell's centre. The slot kBack is the face at z = 1, whereas
 * Vector3::Back() is the normal towards z = 0. Faces that another part covers are mostly left out.
 */
#include "content/blocks/BlockShapes.h"

#include "blocks/Decal.h"
#include "blocks/Fence.h"
#include "blocks/WaterBlock.h"
#include "blocks/circuits/CircuitSides.h"
#include "content/blocks/BlockArt.h"
#include "engine/render/MeshRenderer.h"

#include <fmt/format.h>

using namespace Engine;
using namespace Brickvale::FaceSlot;

namespace Brickvale::BlockShapes {
namespace {

using Mapping = ShapeBuilder::Mapping;

constexpr Vector3 kOrigin = Vector3::Zero();
constexpr Vector3 kFarCorner = Vector3::One();

/// A point in the pixels of a tile, of which a cell has 32.
constexpr Vector3 Pixels(float x, float y, float z) {
    return Vector3(x, y, z) / 32;
}

// Mirrors about the cell's centre, so callers lay out the shape, and name its faces, as if it
// stood on the floor.
ShapeBuilder Upright(bool upsideDown) {
    ShapeBuilder shape;
    shape.transform = AboutCentre({}, {1, upsideDown ? -1.0f : 1.0f, 1});
    return shape;
}

// Turns what is built towards z = 1 so that it points along the step.
Matrix4 Towards(Vector3 step) {
    return AboutCentre(Quaternion::LookRotation(step));
}

/// A square upright on the cell's vertical axis, in pixels.
void AddPost(ShapeBuilder& shape, float width, float bottom, float top, std::initializer_list<int> hidden = {}) {
    const float near = 16 - width / 2;
    const float far = 16 + width / 2;
    shape.AddBox(Pixels(near, bottom, near), Pixels(far, top, far), hidden);
}

/// From the post to the back of the cell.
void AddFenceArm(ShapeBuilder& shape, FenceStyle style) {
    // Each arm starts where the post of its style ends: at 19 for the width 6, 24 for 16 and 17
    // for 2. These numbers have to change together with kPostWidths, or a gap opens between post
    // and arm. The front is hidden, since it lies against the post.
    switch (style) {
    case FenceStyle::Rails:
        shape.AddBox(Pixels(14.5f, 9, 19), Pixels(17.5f, 14, 32), {kFront});
        shape.AddBox(Pixels(14.5f, 22, 19), Pixels(17.5f, 27, 32), {kFront});
        break;
    case FenceStyle::Wall:
        shape.AddBox(Pixels(11, 0, 24), Pixels(21, 26, 32), {kFront});
        break;
    case FenceStyle::Pane:
        shape.AddBox(Pixels(15, 0, 17), Pixels(17, 32, 32), {kFront, kBack});
        break;
    }
}

void AddLegs(ShapeBuilder& shape, float inset, float height) {
    constexpr float kWidth = 4;
    // With an inset of 3, the legs stand at 3 to 7 and at 25 to 29. They have no tops, so the
    // caller has to cover them at their full height.
    for (const float x : {inset, 32 - inset - kWidth}) {
        for (const float z : {inset, 32 - inset - kWidth}) {
            shape.AddBox(Pixels(x, 0, z), Pixels(x + kWidth, height, z + kWidth), {kTop});
        }
    }
}

/// The foot of a circuit device, thin enough for a hit on it to count as one on its side of the cell.
ShapeBuilder Socket(const BlockArt& art, std::string_view tile, float width) {
    ShapeBuilder shape;
    shape.mapping = Mapping::Fitted;
    shape.tile = art.Tile(tile);
    AddPost(shape, width, 0, 3, {kBottom});
    // Stays in force for the parts that callers add. The foot's tile does too, so they set their
    // own first.
    shape.mapping = Mapping::Pinned;
    return shape;
}

} // namespace

ShapeBuilder Cube(float sway) {
    ShapeBuilder shape;
    shape.windBelow = shape.windAbove = sway;
    return shape.AddBox(kOrigin, kFarCorner);
}

ShapeBuilder WaterSurface() {
    return ShapeBuilder().AddBox(kOrigin, {1, WaterBlock::kSurfaceHeight, 1});
}

ShapeBuilder Updraught() {
    return ShapeBuilder().AddBox(kOrigin, kFarCorner, {kTop});
}

ShapeBuilder Plant() {
    // The block shader knows a plant by its sway: next to none at the root, and all of it at the tip.
    ShapeBuilder shape;
    shape.windBelow = 0.01f;
    shape.windAbove = 1;
    shape.ownLight = true;
    shape.mapping = Mapping::Fitted;
    constexpr float kNear = 0.14f;
    constexpr float kFar = 1 - kNear;
    // Two upright sheets, each along one diagonal of the cell, form a cross.
    shape.AddFace({{kNear, 0, kNear}, {kNear, 1, kNear}, {kFar, 1, kFar}, {kFar, 0, kFar}}, Vector3::Back());
    return shape.AddFace({{kNear, 0, kFar}, {kNear, 1, kFar}, {kFar, 1, kNear}, {kFar, 0, kNear}}, Vector3::Back());
}

ShapeBuilder Slab(bool upsideDown) {
    return Upright(upsideDown).AddBox(kOrigin, {1, 0.5f, 1});
}

ShapeBuilder Stairs(Step step, bool upsideDown) {
    ShapeBuilder shape = Slab(upsideDown);
    // The step fills the back half of the upper storey, or for an outer corner only the quarter
    // with x above 0.5. It rests on the slab, hence no bottom.
    shape.AddBox({step == Step::OuterCorner ? 0.5f : 0.0f, 0.5f, 0.5f}, kFarCorner, {kBottom});
    if (step == Step::InnerCorner) {
        // Adds the front right quarter, whose back lies against the step.
        shape.AddBox({0.5f, 0.5f, 0}, {1, 1, 0.5f}, {kBottom, kBack});
    }
    return shape;
}

ShapeBuilder Slope(Step step, bool upsideDown) {
    ShapeBuilder shape = Upright(upsideDown);
    shape.AddSide(kOrigin, kFarCorner, kBottom);
    // Only the corner (1, 1, 1) is high here. Two triangles share the diagonal that leads up to it
    // from the origin.
    if (step == Step::OuterCorner) {
        shape.AddFace({kOrigin, kFarCorner, {1, 0, 0}}, Vector3::Up());
        shape.AddFace({kOrigin, kFarCorner, {0, 0, 1}}, Vector3::Up());
        shape.AddFace({{0, 0, 1}, {1, 0, 1}, kFarCorner}, Vector3::Forward());
        return shape.AddFace({{1, 0, 0}, {1, 0, 1}, kFarCorner}, Vector3::Right());
    }

    shape.AddSide(kOrigin, kFarCorner, kBack);
    shape.AddFace({kOrigin, {0, 0, 1}, {0, 1, 1}}, Vector3::Left());
    if (step == Step::Straight) {
        shape.AddFace({kOrigin, {0, 1, 1}, kFarCorner, {1, 0, 0}}, Vector3::Up());
        return shape.AddFace({{1, 0, 0}, {1, 0, 1}, kFarCorner}, Vector3::Right());
    }
    // An inner corner is the reverse: of the top's four corners, only the one above the origin is
    // cut down to the floor. The surface folds along the same diagonal.
    shape.AddFace({kOrigin, {0, 1, 1}, kFarCorner}, Vector3::Up());
    shape.AddFace({kOrigin, {1, 1, 0}, kFarCorner}, Vector3::Up());
    shape.AddFace({kOrigin, {1, 0, 0}, {1, 1, 0}}, Vector3::Back());
    return shape.AddSide(kOrigin, kFarCorner, kRight);
}

// Keeps the back right half of the cell, cut by an upright plane from (0, 0, 1) to (1, 0, 0).
ShapeBuilder Wedge() {
    ShapeBuilder shape;
    shape.AddSide(kOrigin, kFarCorner, kBack).AddSide(kOrigin, kFarCorner, kRight);
    shape.AddFace({{0, 0, 1}, {1, 0, 1}, {1, 0, 0}}, Vector3::Down());
    shape.AddFace({{0, 1, 1}, kFarCorner, {1, 1, 0}}, Vector3::Up());
    return shape.AddFace({{0, 0, 1}, {0, 1, 1}, {1, 1, 0}, {1, 0, 0}}, Vector3::Back());
}

ShapeBuilder DoorLeaf(bool open, bool hingedRight) {
    const Matrix4 mirror = AboutCentre({}, {-1, 1, 1});
    const Matrix4 swing = Towards(Vector3::Right()) * mirror;
    ShapeBuilder shape;
    shape.mapping = Mapping::Pinned;
    // The closed leaf stands at the front. Opening mirrors it before the turn, which lays it along
    // x = 0 with the hinge's edge still in the corner at the origin; the turn alone would carry
    // that edge to z = 1. For a right hinge the outer mirror acts last, and moves the finished
    // leaf over to x = 1.
    shape.transform = (hingedRight ? mirror : Matrix4()) * (open ? swing : Matrix4());
    return shape.AddBox(kOrigin, Pixels(32, 32, 4));
}

ShapeBuilder FencePost(FenceStyle style, uint32_t links) {
    // Indexed by the value of FenceStyle, so the order has to match it.
    constexpr std::array kPostWidths{6.0f, 16.0f, 2.0f};
    ShapeBuilder shape;
    AddPost(shape, kPostWidths[static_cast<size_t>(style)], 0, 32);
    for (const Vector3& step : kLevelSteps) {
        if ((links & Fence::kLinks.Of(step)) != 0) {
            // The post has been added already, so this turns the arms alone.
            shape.transform = Towards(step);
            AddFenceArm(shape, style);
        }
    }
    return shape;
}

ShapeBuilder WallDecal(uint32_t walls) {
    ShapeBuilder shape;
    if (walls == 0) {
        // With no wall to cling to, a single sheet stands in the middle of the cell.
        return shape.AddSide(Pixels(0, 0, 16), kFarCorner, kFront);
    }
    for (const Vector3& step : kLevelSteps) {
        if ((walls & Decal::kSides.Of(step)) != 0) {
            shape.transform = Towards(step);
            // Lies one pixel in front of the wall and faces into the cell, which keeps it out of
            // the wall's own plane.
            shape.AddSide(Pixels(0, 0, 31), kFarCorner, kFront);
        }
    }
    return shape;
}

ShapeBuilder CeilingDecal() {
    return ShapeBuilder().AddSide(Pixels(0, 31, 0), kFarCorner, kBottom);
}

ShapeBuilder Table() {
    ShapeBuilder shape;
    AddLegs(shape, 3, 28);
    return shape.AddBox(Pixels(0, 28, 0), kFarCorner);
}

ShapeBuilder Chair() {
    ShapeBuilder shape;
    AddLegs(shape, 6, 12);
    shape.AddBox(Pixels(5, 12, 5), Pixels(27, 16, 27));
    // These two posts stand above the rear legs, at x from 6 to 10 and 22 to 26. Seat and backrest
    // cover their ends.
    shape.AddBox(Pixels(6, 16, 23), Pixels(10, 24, 26), {kTop, kBottom});
    shape.AddBox(Pixels(22, 16, 23), Pixels(26, 24, 26), {kTop, kBottom});
    return shape.AddBox(Pixels(5, 24, 23), Pixels(27, 32, 26));
}

ShapeBuilder Torch(const BlockArt& art, bool onWall) {
    ShapeBuilder shape;
    if (onWall) {
        const Vector3 foot = Pixels(16, 0, 16);
        // The right-hand factor acts first: it brings the foot to the origin, so that the tilt
        // pivots on the foot, which then moves to 6 pixels above the floor and one from the wall.
        shape.transform =
            Matrix4::Compose(Pixels(16, 6, 31), Quaternion::FromEuler(-22, 0, 0)) * Matrix4::Compose(-foot, {});
    }
    shape.mapping = Mapping::Pinned;
    shape.tile = art.Tile("oak_bark");
    AddPost(shape, 3, 0, 14, {kTop});
    shape.tile = art.Tile("dark_iron");
    AddPost(shape, 6, 14, 16);
    shape.mapping = Mapping::Fitted;
    shape.tile = art.Tile("flame");
    AddPost(shape, 4.5f, 16, 21, {kBottom});
    AddPost(shape, 2, 21, 23.5f, {kBottom});
    return shape;
}

ShapeBuilder Switch(const BlockArt& art, bool on) {
    ShapeBuilder shape = Socket(art, "iron", 16);
    const Vector3 pivot = Pixels(16, 1, 16);
    // Set after the socket, which thus stays level. The pivot is at height 1, inside a foot that
    // is 3 high, so the lever's open lower end stays buried at both angles.
    shape.transform =
        Matrix4::Compose(pivot, Quaternion::FromEuler(on ? 35.0f : -35.0f, 0, 0)) * Matrix4::Compose(-pivot, {});
    shape.tile = art.Tile("oak_grain");
    AddPost(shape, 2.5f, 1, 12, {kTop, kBottom});
    shape.mapping = Mapping::Fitted;
    shape.tile = art.Tile(on ? "signal_on" : "signal_off");
    AddPost(shape, 5, 12, 17);
    return shape;
}

ShapeBuilder Bulb(const BlockArt& art, bool on) {
    ShapeBuilder shape = Socket(art, "copper", 16);
    shape.tile = art.Tile("dark_iron");
    // The neck fills the gap from the foot at 3 to the bulb at 6. Both are wider, and cover its
    // ends.
    AddPost(shape, 7, 3, 6, {kTop, kBottom});
    shape.mapping = Mapping::Fitted;
    shape.tile = art.Tile(on ? "bulb_on" : "bulb_off");
    AddPost(shape, 12, 6, 18);
    return shape;
}

ShapeBuilder Sensor(const BlockArt& art) {
    ShapeBuilder shape = Socket(art, "iron", 24);
    shape.tile = art.Tile("solar_cell");
    AddPost(shape, 16, 3, 4.5f, {kBottom});
    return shape;
}

Quaternion FloorTo(int side) {
    // The order is that of the sides in CircuitSides. Side 1, for example, is a half turn about z,
    // which takes the floor to the ceiling. A side out of range throws.
    constexpr std::array<Vector3, CircuitSides::kCount> kAngles{
        {{0, 0, 0}, {0, 0, 180}, {90, 0, 0}, {90, 180, 0}, {90, 90, 0}, {90, 270, 0}}};
    return Quaternion::FromEuler(kAngles.at(side));
}

void AddWirePieces(const BlockArt& art, Node& parent) {
    for (int side = 0; side < CircuitSides::kCount; ++side) {
        const Quaternion turn = FloorTo(side);
        const auto addPiece = [&](std::string_view target, const ShapeBuilder& shape) {
            // ElectricsBlock takes this name apart at the underscore to find the piece, so the
            // format has to stay the same.
            Node& piece = parent.AddChild(fmt::format("{}_{}", CircuitSides::kNames[side], target));
            // The renderer is off because the piece is a source for other meshes, and not to be
            // seen itself.
            piece.AddComponent<MeshRenderer>(shape.BuildMesh()).SetEnabled(false);
        };
        ShapeBuilder blank;
        blank.mapping = Mapping::Pinned;
        blank.transform = AboutCentre(turn);
        blank.tile = art.Tile("wire");

        ShapeBuilder centre = blank;
        AddPost(centre, 5, 0, 2.5f, {kBottom});
        addPiece("center", centre);

        for (const int towards : CircuitSides::kConnectable[side]) {
            ShapeBuilder arm = blank;
            // The step is given in the cell's directions, but the arm is built on the floor, so
            // the inverse turn comes first; rounding makes it a whole step again. On side 1, a
            // step along +x becomes -x, which the half turn takes back to +x.
            arm.transform = blank.transform * Towards(Round(Inverse(turn) * ToFloat(CircuitSides::kSteps[towards])));
            // Starts at 18, half a pixel inside the centre, which reaches to 18.5, so no gap shows
            // between them.
            addPiece(CircuitSides::kNames[towards],
                     arm.AddBox(Pixels(14.5f, 0, 18), Pixels(17.5f, 1.5f, 32), {kBottom, kFront}));
        }

        // Unseen, and broad enough to aim at.
        blank.tile = art.Tile("clear");
        // Just the top of a square 22 pixels wide, one pixel off its side. The tile changes only
        // now, since the centre and the arms are copies of the blank.
        addPiece("collider", blank.AddSide(Pixels(5, 0, 5), Pixels(27, 1, 27), kTop));
    }
}

} // namespace Brickvale::BlockShapes
