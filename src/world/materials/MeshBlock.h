#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Vector.h"
#include "world/materials/BlockBase.h"

#include <optional>

namespace Engine {
class MeshRenderer;
} // namespace Engine

namespace Brickvale {

class LightProbe;

/// A block type whose shape is modelled. Its source meshes may be shared by many types: each turns them about the
/// cell's centre by the local transform of its own node.
class MeshBlock : public BlockBase {
    friend class Materials;

public:
    using SourceList = std::vector<Engine::Ref<Engine::Node>>;

    /// The atlas is this many tiles wide and high.
    static constexpr int kAtlasTiles = 16;
    static constexpr float kTileSize = 1.0f / kAtlasTiles;

    /// The largest ratio of indices to vertices in any type that was compiled.
    static inline float maxIndexVertRatio = 1;

    /// Nodes with a `MeshRenderer` at or below them.
    SourceList centerSourceMesh;
    SourceList leftSourceMesh;
    SourceList rightSourceMesh;
    SourceList frontSourceMesh;
    SourceList backSourceMesh;
    SourceList topSourceMesh;
    SourceList bottomSourceMesh;

    /// Atlas tiles, as column and row from the top. The front one is also that of the block's debris.
    Engine::Vector2 centerUVOffsets;
    Engine::Vector2 leftUVOffsets;
    Engine::Vector2 rightUVOffsets;
    Engine::Vector2 frontUVOffsets;
    Engine::Vector2 backUVOffsets;
    Engine::Vector2 topUVOffsets;
    Engine::Vector2 bottomUVOffsets;
    Engine::Vector2 iconUVShift;

    float mDTX = kTileSize;
    float mDTY = kTileSize;
    Engine::Vector2 tiling{1, 1};
    /// Each slot takes its tile from its offsets instead of from the source's texture coordinates.
    bool useOffsets = false;

    /// How far each vertex sways, counted through all slots in their order. Missing entries are 0.
    std::vector<float> windOverride;

    /// The fields above by face slot.
    SourceList& SourceMeshes(int slot);
    Engine::Vector2& UVOffsets(int slot);

    BlockBase& CopyTo(Engine::Node& node) const override;

    /// Converts the source meshes, or reads the result from the database's cache.
    void Compile() override;

    Engine::Node* CreateGameObject() const override;
    /// Shows the compiled geometry, moved by `offset`.
    Engine::Node* CreateGameObject(const Engine::Vector3& offset) const;

    /// Sets `iconTexture`, from the database's cache or by drawing it.
    virtual void CreateIconTexture();

    /// All slots as one mesh, moved by `offset` and lit as in an icon.
    std::shared_ptr<Engine::Mesh> CreatePreviewMesh(const Engine::Vector3& offset = {}) const;

    /// A developer view, for one frame: the type with its vertices and normals.
    void DrawCompiledMesh();

    /// Converts the sources of one slot, and replaces that slot's light samples.
    TriangleData ConvertMeshFilterList(const SourceList& sources, const Engine::Vector2& uvOffset,
                                       const Materials& database, int side);

    static std::vector<Engine::Vector3> CreateTriangleNormals(const TriangleData& data);

    /// Splits atlas coordinates into the tile, found from each triangle's centre, and the position inside it.
    static std::vector<Engine::Vector4> SetupTextureCoordinates(std::span<const Engine::Vector2> uvs,
                                                                std::span<const uint32_t> triangles,
                                                                const Engine::Vector2& tileSize,
                                                                const Engine::Vector2& uvOffset, bool useOffset,
                                                                const Engine::Vector2& tiling);

    static const LightProbe* GetLightProbeForVertex(int vertexIndex, std::span<const LightProbe* const> probes);

    /// Turns a tile row counted from the top into one counted from the bottom, and back.
    static Engine::Vector2 SwapTexY(const Engine::Vector2& tile);

protected:
    /// A clone of `alternativeIconMesh`, which must be set, at the scene's root.
    Engine::Node& CloneAlternativeIconMesh() const;
    /// Lights the meshes of such a clone as in an icon.
    void EncodeModel(const Engine::Node& model) const;

    /// Photographs `model` with the database's icon camera into `iconTexture`, and destroys it.
    void RenderIcon(Engine::Node& model);

private:
    void ConvertSlots(const Materials& database);
    void AppendMesh(TriangleData& slot, const Engine::MeshRenderer& source, const Engine::Vector2& uvOffset);
    void AppendLightSamples(int side, const Engine::MeshRenderer& source, const Materials& database);
    void MakeInvisible();
    void CutIconFromAtlas(int size);

    bool mIsCompiled = false;
    /// The next entry of `windOverride` while converting.
    size_t mUvIndex = 0;
};

} // namespace Brickvale
