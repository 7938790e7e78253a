#pragma once

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/math/Color.h"
#include "engine/math/Shapes.h"
#include "engine/math/Vector.h"
#include "engine/physics/RaycastHit.h"
#include "foundation/containers/BinaryArray.h"
#include "world/materials/BlockValue.h"
#include "world/materials/TriangleData.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Engine {
class Material;
class Mesh;
class Stream;
class Texture;
} // namespace Engine

namespace Brickvale {

class Chunk3D;
class ChunkCells;
class ChunkTerrain;
class Materials;
class MBO;

/// A block type. One instance serves every cell of its block value, so it is read-only once compiled: whatever differs
/// from cell to cell lives in the variant and ink bits. Positions are in terrain space, anywhere inside their cell.
/// Main thread only, but for the fields and the two `Special` functions, which the mesher uses.
class BlockBase : public Engine::Component {
public:
    enum class Category : int32_t {
        Air = 0,
        Cubic = 1,
        Fluid = 10,
        Fence = 20,
        Door = 30,
        Stair = 40,
        Slope = 50,
        Light = 60,
        Vegetation = 70,
        Items = 80,
        Tools = 90,
        Electrics = 100,
        Decoration = 110,
        Entity = 1000,
        Object = 2000,
        Undefined = 65536
    };

    /// The side of its cell that a block leans on. Front is the -z side.
    enum class AttachmentPoint : uint8_t { Bottom, Top, Front, Back, Left, Right, InBlock, None };

    /// A `mLightRedux` that lets no light in.
    static constexpr int kOpaque = 15;

    std::array<TriangleData, FaceSlot::kCount> mTriangleData;
    std::array<TriangleNormals, FaceSlot::kCount> mTriangleNormals;
    /// Both have an entry for every vertex when `useLightProbes` is set.
    std::array<LightData, FaceSlot::kCount> mLightData;
    std::array<LightDataDebug, FaceSlot::kCount> mLightDataDebug;
    /// Set by `Compile`, from `mTriangleData`.
    std::array<PackedVertexLight, FaceSlot::kCount> mPackedVertexLight;
    /// Set by `Compile`, from `mTriangleData`; none until then.
    std::array<TileAxes, FaceSlot::kCount> mTileAxes;

    /// Null until it is drawn; see `Materials::IconOf`.
    std::shared_ptr<Engine::Texture> iconTexture;

    Category category = Category::Undefined;
    std::string materialName;
    /// Offered in the material picker.
    bool selectableMaterial = false;
    /// Offered and drawn only in editor mode.
    bool editorOnly = false;
    /// The editor's pipette takes this very variant instead of the block id.
    bool pipetteExact = false;
    bool generatorMaterial = false;
    bool stainable = false;
    /// The ink that the block is placed with.
    uint8_t defaultColorIndex = 0;

    /// A full block: hides the touching faces of its neighbours and carries what is attached to it.
    bool Solid = true;
    /// Hides the touching face of a neighbour of the same block value, where it has a face itself.
    bool SolidSameVariant = false;
    /// The same for a neighbour of the same block id.
    bool SolidSameID = false;
    /// The side on which a solid block must stand for this one to stay.
    AttachmentPoint RequiredAttach = AttachmentPoint::None;
    bool IsCollider = true;
    /// The path search does not step on or over it.
    bool IsBlocking = false;
    /// Where a path passes through the cell.
    Engine::Vector3 navigationOffset{0.5f, 0.5f, 0.5f};
    bool IgnoreRayCast = false;
    /// In the first-generation terrain, light enters the cell but does not leave it.
    bool ForceLightBlock = false;

    uint32_t mBlockID = 0;
    uint32_t mVariant = 0;
    /// The block value; set by `Compile`.
    uint32_t mValue = 0;

    /// The levels that light loses on entering the cell.
    int mLightRedux = kOpaque;
    /// Set by `Compile`: `mLightColor` is not opaque black.
    bool EmitsLight = false;
    Engine::Color mLightColor{0, 0, 0, 1};
    Engine::Color mMapColor{0.5f, 0.5f, 0.5f, 1};
    /// Each vertex averages the light of the cells round it; otherwise a face takes that of the cell in front of it.
    bool useLightProbes = true;
    bool debugLightProbes = false;
    /// Drawn at a constant brightness.
    bool unLit = false;

    std::string walkSound;
    /// What pulls at bodies inside the cell.
    Engine::Vector3 gravity{0, -9.81f, 0};

    std::shared_ptr<Engine::Material> blockMaterial;
    std::shared_ptr<Engine::Material> meshPreviewMaterial;
    /// The sub-mesh of a chunk that holds the type's faces; set by the database.
    int materialIndex = 0;
    Engine::Vector3 instancedScaleFactor{1, 1, 1};

    /// Cloned at every cell of this type.
    std::vector<Engine::Template> chunkLocalPrefabs;
    /// When set, shown in icons and previews instead of the compiled geometry.
    Engine::Template alternativeIconMesh;
    /// When set, the icon is cut out of this atlas instead of being rendered.
    std::shared_ptr<Engine::Texture> useIconTexture;

    /// The step from a cell to its neighbour on a side; zero for `InBlock` and `None`.
    static Engine::Vector3 AttachOffset(AttachmentPoint side);
    /// The same side as the neighbour sees it.
    static AttachmentPoint AttachmentInversed(AttachmentPoint side);

    /// The sides of the cell that holds `position`, nearest first. `InBlock` counts as 0.2 away.
    static KVCommon::Container::BinaryFloatArray<AttachmentPoint>
    GetAttachmentsByHitPos(const Engine::Vector3& position);
    static AttachmentPoint GetAttachmentByHitPos(const Engine::Vector3& position);

    /// Adds a copy of this type, of the same class, to `node`.
    virtual BlockBase& CopyTo(Engine::Node& node) const;

    /// Using the block calls `Trigger` instead of building on it.
    virtual bool IsTrigger() const { return false; }
    /// Acts on the block that it is aimed at instead of being placed.
    virtual bool IsTool() const { return false; }
    /// The variant's high bits hold a direction.
    virtual bool IsFacing() const { return false; }
    /// `DrawSpecial` and `LightSpecial` need to be called.
    virtual bool HasSpecialGeometry() const { return false; }

    virtual void Compile();

    /// A new node at the scene's root that shows the type on its own, or null.
    virtual Engine::Node* CreateGameObject() const { return nullptr; }

    /// Appends geometry that depends on the cells round `index1D`. `posOffset` is the cell's corner in the mesh.
    virtual void DrawSpecial(const ChunkCells& ch, MBO& mbo, int index1D, const Engine::Vector3& posOffset) const;
    /// Appends the light of exactly the vertices that `DrawSpecial` appended.
    virtual void LightSpecial(const ChunkCells& ch, MBO& mbo, int index1D, uint32_t colorIndex,
                              Engine::Color& blockCol) const;

    /// `position` is relative to the cell's corner.
    virtual bool IsPointInside(const Engine::Vector3& position) const;

    /// Places the type as the player aims it, or removes it. `hit` lies on the box of the block aimed at, `hitSub` on
    /// its shape. Returns the cell's chunk, or null when that is not loaded or the placement is refused.
    virtual Chunk3D* SetOrRemove(ChunkTerrain& t, const Engine::Vector3& pos, const Engine::Ray& r,
                                 const Engine::RaycastHit& hit, const Engine::RaycastHit& hitSub,
                                 bool addToChunk) const;
    /// Places this very variant, or clears the cell, without the type's own placement rules.
    Chunk3D* SetOrRemove(ChunkTerrain& t, const Engine::Vector3& pos, bool addToChunk) const;

    /// Whether the type finds its support at `pos`. Without a chunk it does. A hit at the origin counts as no hit.
    virtual bool IsAttachmentValid(const Chunk3D* ch, const Engine::Vector3& pos, const Engine::RaycastHit& hit,
                                   const Engine::RaycastHit& hitSub) const;

    /// Tells the block at `pos` that the type `newNeighbour` was placed or removed on its side `neighbourSide`.
    virtual void NeighbourChanged(Chunk3D& ch, const Engine::Vector3& pos, AttachmentPoint neighbourSide,
                                  const BlockBase& newNeighbour) const;

    /// Whether the edit may go ahead. It changes nothing.
    bool PreSetOrRemove(const Chunk3D& ch, const Engine::Vector3& pos, const Engine::RaycastHit& hitSub,
                        bool addToChunk) const;
    /// Tells the six neighbours of an edited cell, and swaps the scene objects that belong to it.
    void PostSetOrRemove(Chunk3D& ch, const Engine::Vector3& pos, bool addToChunk) const;

    virtual uint32_t GetVariant(const Chunk3D* ch, const Engine::Vector3& pos, const Engine::Ray& r,
                                const Engine::RaycastHit& hit, const Engine::RaycastHit& hitSub) const;
    /// The value that the build marker previews, or `BlockValue::kNoPlacement`.
    virtual uint32_t GetMaterialVariant(const Chunk3D* ch, const Engine::Vector3& pos, const Engine::Ray& r,
                                        const Engine::RaycastHit& hit, const Engine::RaycastHit& hitSub) const;

    /// Uses the block at `pos`. Returns the chunk that changed, if any.
    virtual Chunk3D* Trigger(ChunkTerrain& t, const Engine::Vector3& pos) const;

    /// Adds or removes the circuit nodes of the block `value` at `pos`. Only circuit blocks have any.
    virtual void SetElectrics(ChunkTerrain& t, const Engine::Vector3& pos, uint32_t value, bool addToChunk) const;

    /// The type's record in the geometry cache. `Read` throws `DataError`.
    void Write(Engine::Stream& stream) const;
    void Read(Engine::Stream& stream);

    /// Gives a mesh outside any chunk the light and ink that the block shader reads. A failure is logged.
    void EncodeVertexAttributesToTextureCoords(Engine::Mesh& mesh, float ambient, uint32_t colorIndex,
                                               std::span<const Engine::Vector3> normals,
                                               std::span<const Engine::Vector4> tangents) const;

    /// The same for any ink. Throws `std::invalid_argument` when a list is shorter than the mesh.
    static void EncodeVertexAttributes(Engine::Mesh& mesh, float ambient, Engine::Color ink, bool isUnlit,
                                       std::span<const Engine::Vector3> normals,
                                       std::span<const Engine::Vector4> tangents);

    /// The nearest triangle along a ray in the cell's frame, up to `distance`; also behind the ray's origin.
    bool Raycast(const Engine::Ray& ray, Engine::RaycastHit& hitInfo, float distance) const;

    /// Meets both sides of the triangle.
    static bool RayIntersectTriangle(const Engine::Vector3& origin, const Engine::Vector3& direction,
                                     const Engine::Vector3& tri0, const Engine::Vector3& tri1,
                                     const Engine::Vector3& tri2, float& pickDistance, float& barycentricU,
                                     float& barycentricV);

protected:
    /// Writes the cell. Returns false when neighbours and scene objects are to be left alone.
    virtual bool SetOrRemoveInner(Chunk3D& ch, const Engine::Vector3& pos, const Engine::Ray& r,
                                  const Engine::RaycastHit& hit, const Engine::RaycastHit& hitSub,
                                  bool addToChunk) const;

    /// The database above this type's node, else the scene's. There must be one.
    Materials& Database() const;

    uint32_t ValueOfVariant(uint32_t variant) const { return BlockValue::Make(mBlockID, variant); }
    uint32_t WithDefaultInk(uint32_t value) const { return BlockValue::WithInk(value, defaultColorIndex); }

    /// Whether a solid block stands on the side `RequiredAttach`, or none is required.
    bool HasRequiredSupport(const Chunk3D& ch, const Engine::Vector3& pos) const;
    static bool IsBlank(const Engine::RaycastHit& hit);

    /// Adds a sample to the last vertex of a slot in both forms, kept within the cells that a chunk's border holds.
    void AddLightSample(int slot, const Engine::Vector3Int& offset);
    void AddSampledVertex(int slot);
    void ClearLightSamples(int slot);
};

} // namespace Brickvale
