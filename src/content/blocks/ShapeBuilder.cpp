/*
 * Collects flat polygons in the unit cell and turns them into meshes. The box, side and column
 * helpers all end in AddFace, which reads the builder's current settings and stores finished
 * positions, texture coordinates and wind, so a setting changed later leaves earlier faces as they
 * were. Build then sorts the stored faces by the side of the cell they lie on and gives each slot
 * in use a source node with light probes beside it, while BuildMesh joins all faces into one mesh.
 * Neither alters the builder.
 */
#include "content/blocks/ShapeBuilder.h"

#include "engine/math/Shapes.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "world/materials/LightProbe.h"
#include "world/materials/MeshBlock.h"

#include <ranges>

using namespace Engine;

namespace Brickvale {
namespace {

constexpr float kTolerance = 1e-3f;
constexpr Vector3 kCentre(0.5f, 0.5f, 0.5f);

/// Where a point lies in the tile, seen from outside. A slope counts as a wall, so that its courses run level.
Vector2 Project(Vector3 point, Vector3 normal, bool sameOnBothSides) {
    const Vector3 weight = Abs(normal);
    // Up or down must win clearly. A 45-degree slope with normal (0.71, 0.71, 0) ties, so it is
    // mapped as a wall facing x and gets (z, y).
    if (weight.y > std::max(weight.x, weight.z) + kTolerance) {
        return {point.x, point.z};
    }
    const bool facesX = weight.x > weight.z + kTolerance;
    const float across = facesX ? point.z : point.x;
    // Opposite walls see the horizontal axis run in opposite directions. Flipping one of each pair
    // keeps the tile readable from outside: on a face towards -x, z = 0.2 becomes 0.8.
    const bool isReversed = !sameOnBothSides && (facesX ? normal.x < 0 : normal.z > 0);
    return {isReversed ? 1 - across : across, point.y};
}

void FitToTile(std::vector<Vector2>& uvs) {
    // The limits are copies, so the loop can overwrite the coordinates that they came from. With x
    // running from 0.25 to 0.75, 0.25 becomes 0 and 0.75 becomes 1.
    const auto [left, right] = std::ranges::minmax(uvs | std::views::transform(&Vector2::x));
    const auto [bottom, top] = std::ranges::minmax(uvs | std::views::transform(&Vector2::y));
    for (Vector2& uv : uvs) {
        uv = {InverseLerp(left, right, uv.x), InverseLerp(bottom, top, uv.y)};
    }
}

/// The four cells that meet at a vertex, in the layer that its face looks into. Averaging them gives smooth light, and
/// dark corners where some are solid.
std::vector<Vector3> CellsAround(Vector3 vertex, Vector3 normal) {
    const Vector3 weight = Abs(normal);
    // Here a tie goes to the vertical axis, the reverse of Project, so a 45-degree slope takes its
    // light like a floor or ceiling.
    const int axis = weight.y + kTolerance >= std::max(weight.x, weight.z) ? 1 : (weight.x > weight.z ? 0 : 2);

    constexpr float kNearSide = 0.35f;
    const Vector3 fromCentre = vertex - kCentre;
    Vector3 layer;
    // The face looks into the neighbouring cell only if it lies near that side. A top at y = 1 is
    // 0.5 from the centre and uses the layer above; one at y = 0.5 stays in its own layer.
    layer[axis] = fromCentre[axis] * Sign(normal[axis]) > kNearSide ? Sign(normal[axis]) : 0;

    const auto stepAlong = [&](int other) {
        Vector3 step;
        // A vertex away from the edge takes no step, so cells repeat in the result. There are
        // still four entries, and the average simply weighs the repeated cells more.
        step[other] = std::abs(fromCentre[other]) > kNearSide ? Sign(fromCentre[other]) : 0;
        return step;
    };
    const Vector3 first = stepAlong((axis + 1) % 3);
    const Vector3 second = stepAlong((axis + 2) % 3);
    return {layer, layer + first, layer + second, layer + first + second};
}

} // namespace

Vector3 NormalOfSlot(int slot) {
    // The order is that of the slot numbers, on which SlotOf and AddSide rely. A slot outside the
    // array makes `at` throw.
    constexpr std::array kNormals{Vector3::Left(), Vector3::Right(), Vector3::Back(), Vector3::Forward(),
                                  Vector3::Down(), Vector3::Up(),    Vector3::Zero()};
    return kNormals.at(slot);
}

Matrix4 AboutCentre(Quaternion rotation, Vector3 scale) {
    // The right-hand factor acts first: it moves the centre to the origin, where the turn and
    // scale leave it in place, and the left one moves it back.
    return Matrix4::Compose(kCentre, rotation, scale) * Matrix4::Compose(-kCentre, {});
}

ShapeBuilder& ShapeBuilder::AddFace(std::vector<Vector3> corners, Vector3 outwards) {
    // The first three corners fix the plane, so they must not lie on one line, and `outwards` must
    // not lie in that plane.
    const Vector3 plainNormal = Plane::FromTriangle(corners[0], corners[1], corners[2]).normal;
    const float facing = Sign(Dot(plainNormal, outwards));
    // A mirroring transform turns the winding round by itself. Corners are therefore reversed if
    // they run the wrong way or the transform mirrors, but not if both hold.
    if ((facing < 0) != (Determinant(transform) < 0)) {
        std::ranges::reverse(corners);
    }

    Face face{.normal = Normalized(transform.TransformVector(plainNormal * facing)), .ownLight = ownLight};
    std::vector<Vector2> uvs;
    for (const Vector3& corner : corners) {
        const Vector3 position = transform.TransformPoint(corner);
        face.corners.push_back({.position = position, .wind = Lerp(windBelow, windAbove, position.y)});
        // Projected measures the finished position, so the tile stays level when the shape is
        // turned. The other mappings measure the corner as it was passed in, so the picture turns
        // with the shape.
        uvs.push_back(mapping == Mapping::Projected
                          ? Project(position, face.normal, false)
                          : Project(corner, plainNormal * facing, mapping == Mapping::Pinned));
    }
    if (mapping == Mapping::Fitted) {
        FitToTile(uvs);
    }
    for (size_t i = 0; i < uvs.size(); ++i) {
        // One unit is one tile of the atlas, so a projected point outside the cell reaches into a
        // neighbouring tile.
        face.corners[i].uv = (MeshBlock::SwapTexY(tile) + uvs[i]) * MeshBlock::kTileSize;
    }
    mFaces.push_back(std::move(face));
    return *this;
}

ShapeBuilder& ShapeBuilder::AddSide(Vector3 min, Vector3 max, int slot) {
    const Vector3 normal = NormalOfSlot(slot);
    const int axis = normal.x != 0 ? 0 : (normal.y != 0 ? 1 : 2);
    // Flattens the box onto the chosen side, after which the two other axes span the rectangle.
    // For the top of a box from y = 0 to 0.5, both corners get y = 0.5. The slot must be a real
    // side, as the centre has no direction.
    min[axis] = max[axis] = normal[axis] > 0 ? max[axis] : min[axis];
    Vector3 second = min;
    Vector3 fourth = min;
    second[(axis + 1) % 3] = max[(axis + 1) % 3];
    fourth[(axis + 2) % 3] = max[(axis + 2) % 3];
    return AddFace({min, second, max, fourth}, normal);
}

ShapeBuilder& ShapeBuilder::AddBox(Vector3 min, Vector3 max, std::initializer_list<int> hidden) {
    // The hidden slots name sides before the transform, so after a turn the gap may face another
    // way.
    for (int slot = 0; slot < FaceSlot::kCenter; ++slot) {
        if (std::ranges::find(hidden, slot) == hidden.end()) {
            AddSide(min, max, slot);
        }
    }
    return *this;
}

ShapeBuilder& ShapeBuilder::AddColumn(float radius, float bottom, float top) {
    constexpr int kSides = 8;
    std::vector<Vector3> lower;
    std::vector<Vector3> upper;
    for (int side = 0; side < kSides; ++side) {
        // The half step puts corners at 22.5, 67.5 degrees and so on, which makes flat sides face
        // x and z. The radius reaches the corners; the flat sides lie at about 0.92 of it.
        const float angle = (static_cast<float>(side) + 0.5f) * 2 * kPi / kSides;
        lower.emplace_back(kCentre.x + radius * std::cos(angle), bottom, kCentre.z + radius * std::sin(angle));
        upper.emplace_back(lower.back().x, top, lower.back().z);
    }
    for (int side = 0; side < kSides; ++side) {
        const int next = (side + 1) % kSides;
        AddFace({lower[side], upper[side], upper[next], lower[next]}, lower[side] - kCentre);
    }
    return AddFace(lower, Vector3::Down()).AddFace(upper, Vector3::Up());
}

int ShapeBuilder::SlotOf(const Face& face) {
    for (int slot = 0; slot < FaceSlot::kCenter; ++slot) {
        const Vector3 normal = NormalOfSlot(slot);
        // Both the direction and the place must fit: a slab's top at y = 0.5 looks up but goes to
        // the centre slot. One corner is enough, because the face is flat and square to the
        // normal.
        if (Dot(face.normal, normal) > 1 - kTolerance &&
            Dot(face.corners[0].position - kCentre, normal) > 0.5f - kTolerance) {
            return slot;
        }
    }
    return FaceSlot::kCenter;
}

std::shared_ptr<Mesh> ShapeBuilder::MeshOf(const std::vector<Face>& faces) {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<uint32_t> indices;
    for (const Face& face : faces) {
        const auto first = static_cast<uint32_t>(positions.size());
        // Splits the polygon into a fan from its first corner, which is why it must be convex. A
        // quad gives (0, 1, 2) and (0, 2, 3). Faces share no vertices, so edges stay sharp.
        for (uint32_t i = 2; i < face.corners.size(); ++i) {
            indices.insert(indices.end(), {first, first + i - 1, first + i});
        }
        for (const Corner& corner : face.corners) {
            positions.push_back(corner.position);
            normals.push_back(face.normal);
            uvs.push_back(corner.uv);
        }
    }

    auto mesh = std::make_shared<Mesh>();
    mesh->SetPositions(positions);
    mesh->SetNormals(normals);
    mesh->SetUVs(0, uvs);
    mesh->SetIndices(indices);
    return mesh;
}

std::shared_ptr<Mesh> ShapeBuilder::BuildMesh() const {
    return MeshOf(mFaces);
}

Shape::Slot ShapeBuilder::BuildSlot(Node& node, const std::vector<Face>& faces) {
    node.AddComponent<MeshRenderer>(MeshOf(faces)).SetEnabled(false);
    // Beside the source and not below it, where every type that is converted would search through them.
    Node& probes = node.Parent()->AddChild("Probes of " + node.name);
    probes.AddComponent<LightProbeCollection>().sourceMeshTransform = node;

    Shape::Slot slot{.source = &node};
    for (const Face& face : faces) {
        for (const Corner& corner : face.corners) {
            auto& probe = probes.AddChild("Probe").AddComponent<LightProbe>();
            // Counts vertices across faces in the order in which MeshOf writes them, so probe,
            // wind and vertex match. The first corner after one quad gets index 4. Changing one
            // loop means changing the other.
            probe.assignedVertexIndex = static_cast<int>(slot.wind.size());
            probe.probeVectors = face.ownLight ? std::vector<Vector3>(4) : CellsAround(corner.position, face.normal);
            slot.wind.push_back(corner.wind);
        }
    }
    return slot;
}

Shape ShapeBuilder::Build(Node& parent) const {
    std::array<std::vector<Face>, FaceSlot::kCount> bySlot;
    for (const Face& face : mFaces) {
        // Uses the transformed face, so a turned shape fills the slots of the sides where it ends
        // up.
        bySlot[SlotOf(face)].push_back(face);
    }

    Shape shape;
    for (int slot = 0; slot < FaceSlot::kCount; ++slot) {
        if (!bySlot[slot].empty()) {
            shape.slots[slot] = BuildSlot(parent.AddChild(std::to_string(slot)), bySlot[slot]);
        }
    }
    return shape;
}

} // namespace Brickvale
