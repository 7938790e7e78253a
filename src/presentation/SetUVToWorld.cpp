/*
 * Computes texture coordinates from the world positions of a mesh's vertices. RecalcUVs either
 * adds this component to the renderers on and below the node and stops there, or projects the
 * node's own mesh and then replaces its materials. The coordinates hold for the node's place and
 * scale at that moment, so a later move shows only after another call.
 */
#include "presentation/SetUVToWorld.h"

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>

using namespace Engine;

namespace Brickvale {
namespace {

Vector2 ProjectAlong(Vector3 normal, Vector3 point) {
    const Vector3 share = Abs(normal);
    // Drops the coordinate along the normal's largest component, whatever its sign: (0.1, -0.9,
    // 0.2) keeps x and z. A tie for the largest, or a zero normal, ends at x and y.
    if (share.x > share.y && share.x > share.z) {
        return {point.z, point.y};
    }
    return share.y > share.x && share.y > share.z ? point.XZ() : point.XY();
}

} // namespace

void SetUVToWorld::OnStart() {
    if (applyOnStart) {
        RecalcUVs();
    }
}

void SetUVToWorld::Reset() {
    materialToUse = nullptr;
    includeRotation = true;
}

void SetUVToWorld::AddToAllMeshRenderersWithMeshFilters(Node& node, bool preserveColor,
                                                        const std::shared_ptr<Material>& material) {
    for (MeshRenderer* renderer : node.GetComponentsInChildren<MeshRenderer>()) {
        if (renderer->mesh) {
            // Only the material and the colour choice are handed on. The new component keeps its
            // default of not applying at the start, so it waits for its own RecalcUVs.
            auto& added = renderer->GetNode().AddComponent<SetUVToWorld>();
            added.materialToUse = material;
            added.preserveColor = preserveColor;
        }
    }
}

void SetUVToWorld::RecalcUVs() {
    if (driveToAllChildren) {
        AddToAllMeshRenderersWithMeshFilters(GetNode(), preserveColor, materialToUse);
        return;
    }
    auto* renderer = GetNode().GetComponent<MeshRenderer>();
    if (!renderer || !renderer->mesh) {
        Log::Error("SetUVToWorld: {} has no mesh filter", GetNode().name);
        return;
    }
    ProjectUVs(*renderer);
    if (materialToUse) {
        ReplaceMaterials(*renderer);
    }
}

void SetUVToWorld::ProjectUVs(MeshRenderer& renderer) const {
    const auto mesh = std::make_shared<Mesh>(*renderer.mesh);
    // Taking the rotation back out of the world points leaves the node's scale in them, so the
    // texture keeps its world size.
    const Quaternion turn = includeRotation ? Quaternion() : Inverse(GetNode().Rotation());
    std::vector<Vector3> points;
    for (const Vector3 position : mesh->Positions()) {
        points.push_back(turn * GetNode().TransformPoint(position));
    }

    std::vector<Vector2> uvs(mesh->UVs(0).begin(), mesh->UVs(0).end());
    // The old coordinates are the starting point, so a vertex that no triangle uses keeps its own.
    // The resize makes room when the mesh has fewer coordinates than vertices.
    uvs.resize(points.size());
    const std::vector<uint32_t> indices = mesh->AllIndices();
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Vector3 middle = points[indices[i + 1]];
        const Vector3 normal = Normalized(Cross(middle - points[indices[i]], middle - points[indices[i + 2]]));
        for (const uint32_t index : std::span(indices).subspan(i, 3)) {
            // A vertex shared by triangles that face different ways takes the projection of the
            // last one. On a floor, the point (3, 1, 5) at scale 2 gives (6, 10).
            uvs[index] = ProjectAlong(normal, points[index]) * scale;
        }
    }
    mesh->SetUVs(0, uvs);
    renderer.mesh = mesh;
}

void SetUVToWorld::ReplaceMaterials(MeshRenderer& renderer) const {
    std::vector<std::shared_ptr<Material>> copies;
    for (std::shared_ptr<Material>& slot : renderer.materials) {
        if (!preserveColor || !slot) {
            slot = materialToUse;
            continue;
        }
        const Color color = slot->MainColor();
        // Slots of one colour share a copy: four slots in two colours make two copies. The search
        // works because each copy gets its colour before the next slot is looked at.
        const auto known = std::ranges::find(copies, color, &Material::MainColor);
        slot = known == copies.end() ? copies.emplace_back(materialToUse->Copy()) : *known;
        slot->SetMainColor(color);
    }
}

} // namespace Brickvale
