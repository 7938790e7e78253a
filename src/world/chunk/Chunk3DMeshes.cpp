#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "world/chunk/Chunk3D.h"
#include "world/chunk/ChunkMesher.h"
#include "world/chunk/FaceMerger.h"
#include "world/chunk/MBO.h"
#include "world/materials/Materials.h"
#include "world/terrain/ChunkTerrain.h"
#include "world/terrain/TerrainPipeline.h"

#include <algorithm>

namespace Brickvale {

using namespace Engine;

namespace {

constexpr int kLightChannel = 3;

/// From this `ChunkTerrain::GetLODLevel` on, a chunk gives up its hidden near mesh, which is by far the larger one. It
/// lies a step beyond the distance at which the near mesh is shown, so that a chunk at that distance is not built again
/// and again as the target moves to and fro.
constexpr int kNearMeshReleaseLevel = 3;

/// From this `ChunkTerrain::GetLODLevel` on, a chunk's build makes its far mesh too. It lies a step before the distance
/// at which the far mesh is shown, so that the mesh is ready in time; nearer, where most edits are made, a build is
/// spared the far mesh that would not be seen.
constexpr int kFarMeshBuildLevel = 1;

/// Four signed bytes for each normal.
Bytes CompactNormals(const std::vector<Vector3>& normals) {
    constexpr float kUnit = 127;
    const auto toByte = [](float component) { return static_cast<uint8_t>(TruncateToInt(component * kUnit)); };
    Bytes bytes(normals.size() * 4);
    uint8_t* next = bytes.data();
    for (const Vector3& normal : normals) {
        next[0] = toByte(normal.x);
        next[1] = toByte(normal.y);
        next[2] = toByte(normal.z);
        next += 4;
    }
    return bytes;
}

} // namespace

void Chunk3D::Build(MBO& buffer, int level) const {
    ChunkMesher mesher;
    mesher.Prepare(*this, level);
    mesher.Build(buffer);
}

void Chunk3D::Light(MBO& buffer, int level) {
    UnpackCells();
    ChunkMesher mesher;
    mesher.Prepare(*this, level);
    mesher.Light(buffer, terrain->unLitFactor);
    MarkLightMeshed();
}

std::shared_ptr<Mesh> Chunk3D::MakeMesh(const MBO& buffer, const Materials& materials) {
    // A new mesh rather than the old one refilled, so that its memory fits what it holds now.
    auto mesh = std::make_shared<Mesh>();
    mesh->discardAfterUpload = true;
    mesh->shareBuffers = true;
    mesh->SetPositions(buffer.vertices);
    mesh->SetStream(VertexAttribute::Normal, VertexFormat::Snorm8x4, CompactNormals(buffer.normals));
    mesh->SetUVs(0, buffer.uvs);
    mesh->SetUVs(kLightChannel, buffer.uvs2);
    for (const int used : buffer.GetUsedSubmeshes()) {
        const size_t subMesh = mesh->SubMeshCount();
        mesh->SetIndices(buffer.indices[used], subMesh);
        const std::shared_ptr<Material>& material = materials.blockMaterials.at(used);
        // Most faces of a chunk face along an axis, and about half of them away from the eye. What is blended keeps
        // the order that it was built in.
        if (material && material->cull == CullMode::Back && material->blend == BlendMode::Opaque) {
            mesh->GroupByFacing(subMesh);
        }
    }
    return mesh;
}

Mesh* Chunk3D::AssignMesh(const MBO& buffer, int level) {
    return AssignMesh(buffer, level, MakeMesh(buffer, *materials));
}

Mesh* Chunk3D::AssignMesh(const MBO& buffer, int level, std::shared_ptr<Mesh> mesh) {
    ++meshCount;
    if (!mr[level]) {
        Log::Info("MeshFilter null. Clearing while Loading?{}  - {}", terrain && terrain->IsLoading(),
                  terrain ? terrain->WorkItemCount() : 0);
        return nullptr;
    }

    LevelMaterials& levelMaterials = mLodMaterials[level];
    levelMaterials = {};
    for (const int used : buffer.GetUsedSubmeshes()) {
        const std::shared_ptr<Material>& material = materials->blockMaterials.at(used);
        const Materials::MaterialList* standIns = materials->GetMaterialLODs(material);
        levelMaterials.near.push_back(material);
        levelMaterials.far.push_back(standIns && !standIns->empty() ? standIns->front() : material);
    }

    mr[level]->mesh = mesh;
    if (level == 0) {
        nearVertexJoins.clear();
    }
    mr[level]->materials = levelMaterials.near;
    mr[level]->SetEnabled(true);
    hasMesh = true;
    highPriority = false;
    mc->SetEnabled(true);
    if (level == 0 && terrain->generateMeshCollider) {
        mc->SetMesh(buffer.verticesCollision, buffer.indecesCollision);
    }
    return mesh.get();
}

Mesh* Chunk3D::AssignLight(const MBO& buffer, int level) {
    Mesh* mesh = mr[level] ? mr[level]->mesh.get() : nullptr;
    const std::vector<uint32_t>* joins = level == 0 && !nearVertexJoins.empty() ? &nearVertexJoins : nullptr;
    const size_t built = joins ? joins->size() : (mesh ? mesh->VertexCount() : 0);
    if (mesh && built != buffer.uvs2.size()) {
        Log::Warning("AssignLight : {} - {} the vertex counts differ", built, buffer.uvs2.size());
    } else if (mesh && joins) {
        std::vector<Vector4> light(mesh->VertexCount());
        for (size_t vertex = 0; vertex < built; ++vertex) {
            if (const uint32_t joined = (*joins)[vertex]; joined != FaceMerger::kNone) {
                light[joined] = buffer.uvs2[vertex];
            }
        }
        mesh->SetUVs(kLightChannel, light);
        // A vertex whose corners now differ, or a rectangle of faces that are no longer lit alike, shows the light of
        // one of them until the chunk is built anew.
        for (size_t vertex = 0; vertex < built; ++vertex) {
            if (const uint32_t joined = (*joins)[vertex];
                joined != FaceMerger::kNone && light[joined] != buffer.uvs2[vertex]) {
                terrain->Pipeline().QueueForMeshing(*this);
                break;
            }
        }
    } else if (mesh) {
        mesh->SetUVs(kLightChannel, buffer.uvs2);
    }
    return mesh;
}

bool Chunk3D::NeedsFarMesh() const {
    return terrain->GetLODLevel(terrain->Get2DDistanceFromTarget(boundingBox.Center())) >= kFarMeshBuildLevel;
}

void Chunk3D::ReleaseFarMesh() {
    mr[1]->mesh = nullptr;
    mLodMaterials[1] = {};
    farMeshLevel = 0;
}

void Chunk3D::ReleaseMeshes() {
    for (const Ref<MeshRenderer>& renderer : mr) {
        renderer->mesh = nullptr;
    }
    mLodMaterials = {};
    farMeshLevel = 0;
    nearVertexJoins = {};
    mc->ClearMesh();
}

void Chunk3D::HideNearMesh() {
    mr[0]->SetEnabled(false);
    mc->SetEnabled(false);
}

void Chunk3D::SetLOD(int level) {
    chunkLODLevel = level;
    for (int other = 0; other < kLevelCount; ++other) {
        mr[other]->GetNode().SetActive(other == level);
    }
}

void Chunk3D::UpdateGeomAndMaterialLOD() {
    const float distance = terrain->Get2DDistanceFromTarget(boundingBox.Center());
    const int detail = terrain->GetLODLevel(distance);
    const bool hasFarMesh = mr[1]->mesh != nullptr;
    if (detail >= kNearMeshReleaseLevel && mr[0]->mesh && hasFarMesh) {
        mr[0]->mesh = nullptr;
        mLodMaterials[0] = {};
        nearVertexJoins = {};
    }
    int level = std::clamp(detail - 1, 0, kLevelCount - 1);
    if (level == 0 && !mr[0]->mesh && hasFarMesh) {
        // The far mesh stands in until the near one is built again.
        level = 1;
        terrain->Pipeline().QueueForMeshing(*this);
    } else if (!hasFarMesh && detail >= kFarMeshBuildLevel) {
        // And the near mesh until the far one is built.
        level = 0;
        terrain->Pipeline().QueueForMeshing(*this);
    } else if (hasFarMesh && terrain->GetFarMeshLevel(distance, farMeshLevel) != farMeshLevel) {
        // The far mesh that it has stays in view until the one that suits its distance is built.
        terrain->Pipeline().QueueForMeshing(*this);
    }
    SetLOD(level);

    const bool isNear = !terrain->useMaterialLOD || terrain->DisableLOD() || distance < terrain->materialLODDistance;
    mr[level]->materials = isNear ? mLodMaterials[level].near : mLodMaterials[level].far;
    ApplyOverrideMaterial();
}

void Chunk3D::ApplyOverrideMaterial() {
    const std::shared_ptr<Material>& material = terrain->overrideMaterial;
    if (material && terrain->visibleChunks.contains(this)) {
        std::vector<std::shared_ptr<Material>>& shown = mr[chunkLODLevel]->materials;
        shown.assign(shown.size(), material);
    }
}

} // namespace Brickvale
