#pragma once

#include "engine/core/Component.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace Brickvale {

class MaterialButtonLogic;

/// The quick bar: a belt of recently used materials, which the digit keys, the wheel and the shoulder buttons step
/// through. A material that is picked elsewhere enters its first slot. The screen and the headset each have their own.
class MaterialQuickMenuLogic final : public Engine::Component {
public:
    /// Holds all that is seen of the bar.
    Engine::Ref<Engine::Node> content;
    /// The slots from left to right. The keys reach the first ten.
    std::vector<Engine::Ref<MaterialButtonLogic>> buttons;
    /// Optional; both are moved onto the current slot.
    Engine::Ref<Engine::Node> selectionFX;
    Engine::Ref<Engine::Node> selectionMark;
    /// Whether this is the bar of the headset.
    bool EnabledWhenVR = false;

    /// The bar for the present VR state, or null.
    static MaterialQuickMenuLogic* Instance();

    /// It shows, and takes input.
    bool IsActive() const;
    /// -1 until a material has been chosen.
    int CurrentSlot() const { return mCurIndex; }

    /// The slots' block values.
    std::vector<int32_t> MaterialBelt() const;
    /// As far as both lists reach. The values may come from a file or a host: one beyond the block table is skipped.
    void SetMaterialBelt(std::span<const int32_t> belt);

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    int SlotCount() const { return static_cast<int>(buttons.size()); }
    void ReadInput();
    void Choose(int slot);
    void Advance(int steps);
    void FollowPlayer();
    void PushFront(uint32_t material);

    std::optional<uint32_t> mLastChangedMaterial;
    int mCurIndex = -1;
    bool mBeltWasRestored = false;
};

} // namespace Brickvale
