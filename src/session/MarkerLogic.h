#pragma once

#include "engine/core/Node.h"
#include "engine/math/Shapes.h"
#include "engine/physics/RaycastHit.h"

#include <optional>
#include <unordered_map>
#include <vector>

namespace KVCommon {
class KVPool;
}

namespace Brickvale {

class BlockBase;
class Chunk3D;
class ChunkTerrain;

/// A player's build cursor. It finds the cell that an edit would act on, sits there, and shows what the edit would do,
/// down to the very variant that would be placed. Main thread only.
class MarkerLogic final : public Engine::Component {
public:
    enum class MarkerMode : int32_t { None, Add, Remove, Trigger };

    /// Children, of which the one for the mode is shown.
    Engine::Ref<Engine::Node> addMarker;
    Engine::Ref<Engine::Node> removeMarker;
    Engine::Ref<Engine::Node> triggerMarker;
    /// What `addMarker` was made from; `lineMode` shows copies.
    Engine::Template addMarkerTemplate;
    /// Fills the rectangle between the start and the end cell with markers.
    bool lineMode = false;

    MarkerMode Mode() const { return mMode; }
    void SetMode(MarkerMode mode);

    /// Selects the block value to preview. Until then the marker aims at nothing.
    void SetAddMaterial(uint32_t material);
    std::optional<uint32_t> MaterialID() const { return mMaterialID; }
    /// The selected type, or null.
    const BlockBase* BlockMaterial() const { return mBlockInfo; }
    bool IsTool() const;
    /// The block value of the preview that is shown.
    std::optional<uint32_t> LastVariant() const { return mLastVariant; }

    /// Aims along a pick ray. Returns the chunk that was hit, or null; the hits are left as the edit needs them.
    Chunk3D* Raycast(const ChunkTerrain& terrain, const Engine::Ray& ray, Engine::RaycastHit& hit,
                     Engine::RaycastHit& hitSub, float pickLength);
    /// The same for a fingertip at the ray's origin: it takes that cell, and leans on the nearest colliding neighbour.
    Chunk3D* GetNearestAttach(const ChunkTerrain& terrain, const Engine::Ray& ray, Engine::RaycastHit& hit,
                              Engine::RaycastHit& hitSub, float pickLength);

    /// The centre of the marker's cell.
    Engine::Vector3 MarkerPosition() const { return mLastValidPos; }
    /// Goes to the cell that holds `position`, upright.
    void MoveToCell(Engine::Vector3 position);

    /// The corners of the line's first and last cell. Setting the start sets the line going.
    void SetStart(Engine::Vector3 position);
    void SetEnd(Engine::Vector3 position) { mMarkerEnd = position; }
    const std::vector<Engine::Ref<Engine::Node>>& ActiveMarkers() const { return mActiveMarkers; }

private:
    void OnLateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    void Init();
    Engine::Vector3 AimPoint(const ChunkTerrain& terrain, const Engine::Ray& ray, const Engine::RaycastHit& hit,
                             const Engine::RaycastHit& hitSub) const;
    void UpdateVariant(const Chunk3D* chunk, Engine::Vector3 position, const Engine::Ray& ray,
                       const Engine::RaycastHit& hit, const Engine::RaycastHit& hitSub);
    void ShowPreview(uint32_t variant);
    void SetLineLength(size_t count);

    MarkerMode mMode = MarkerMode::None;
    std::optional<uint32_t> mMaterialID;
    Engine::Ref<const BlockBase> mBlockInfo;
    Engine::Vector3 mLastValidPos;

    /// One preview for each variant seen so far. All but `mBlockMarker` wait under `mVariantPoolRoot`.
    std::unordered_map<uint32_t, Engine::Ref<Engine::Node>> mVariantInstances;
    Engine::Ref<Engine::Node> mVariantPoolRoot;
    Engine::Ref<Engine::Node> mBlockMarker;
    std::optional<uint32_t> mLastVariant;

    Engine::Ref<KVCommon::KVPool> mMarkerPool;
    std::vector<Engine::Ref<Engine::Node>> mActiveMarkers;
    Engine::Vector3 mMarkerStart;
    Engine::Vector3 mMarkerEnd;
};

} // namespace Brickvale
