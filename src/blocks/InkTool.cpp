/*
 * Builds the tool's coloured model and changes the ink of a cell without touching its block. The
 * same model serves as the object and as the source of the icon, so both show the ink. Painting
 * skips the usual placement path: `SetOrRemove` finds the chunk and goes straight to
 * `SetOrRemoveInner`.
 */
#include "blocks/InkTool.h"

#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "world/chunk/Chunk3D.h"
#include "world/materials/BlockLayers.h"
#include "world/materials/Materials.h"
#include "world/terrain/ChunkTerrain.h"

using namespace Engine;

namespace Brickvale {
namespace {

constexpr Vector2 kPaintTile(13, 15);
constexpr Vector2 kBucketTile(1, 14);

/// A copy of a model's mesh that shows one tile of the atlas.
std::shared_ptr<Mesh> WithTile(const Mesh& source, const Vector2& tile) {
    const std::vector<uint32_t> triangles = source.AllIndices();
    // Sized by the vertices, not by the source's coordinates, so a mesh that has none still gets
    // one zero pair for each vertex.
    std::vector<Vector2> uvs(source.VertexCount());
    std::ranges::copy(source.UVs(0), uvs.begin());

    // A new mesh is filled and the source is only read, because other models may share it.
    auto copy = std::make_shared<Mesh>();
    copy->SetPositions(source.Positions());
    copy->SetNormals(source.Normals());
    copy->SetTangents(source.Tangents());
    copy->SetIndices(triangles);
    copy->SetUVs(0, MeshBlock::SetupTextureCoordinates(uvs, triangles, Vector2::One() * MeshBlock::kTileSize, tile,
                                                       true, Vector2::One()));
    return copy;
}

} // namespace

Node* InkTool::CreateGameObject() const {
    if (!alternativeIconMesh) {
        return nullptr;
    }
    Node& model = CloneAlternativeIconMesh();
    for (MeshRenderer* part : model.GetComponentsInChildren<MeshRenderer>()) {
        // Done before the mesh test, so that parts without a mesh change layer as well.
        part->GetNode().SetLayer(kBlockUiLayer);
        if (!part->mesh) {
            continue;
        }
        const bool isPaint = part->GetNode().name == "paint";
        part->mesh = WithTile(*part->mesh, isPaint ? kPaintTile : kBucketTile);
        // Works on the copy assigned just above, never on the model's original mesh. Only the
        // paint part carries the ink's index; the others get 0.
        EncodeVertexAttributesToTextureCoords(*part->mesh, Database().iconAmbient, isPaint ? defaultColorIndex : 0,
                                              part->mesh->Normals(), part->mesh->Tangents());
    }
    return &model;
}

void InkTool::CreateIconTexture() {
    // Without an icon mesh there is no model, and no icon is drawn.
    if (Node* model = CreateGameObject()) {
        RenderIcon(*model);
    }
}

Chunk3D* InkTool::SetOrRemove(ChunkTerrain& t, const Vector3& pos, const Ray& r, const RaycastHit& hit,
                              const RaycastHit& hitSub, bool addToChunk) const {
    Chunk3D* chunk = t.GetChunkByPos(pos);
    if (chunk) {
        SetOrRemoveInner(*chunk, pos, r, hit, hitSub, addToChunk);
    }
    // Returns the chunk whatever the inner call says, or null when there is no chunk at `pos`.
    return chunk;
}

bool InkTool::SetOrRemoveInner(Chunk3D& ch, const Vector3& pos, const Ray&, const RaycastHit&, const RaycastHit&,
                               bool addToChunk) const {
    // The block's value is read back and written again with new ink. Removing means ink 0, so the
    // block itself stays.
    ch.terrain->SetBlock(pos, BlockValue::WithInk(ch.terrain->GetBlock(pos), addToChunk ? mVariant : 0));
    return true;
}

} // namespace Brickvale
