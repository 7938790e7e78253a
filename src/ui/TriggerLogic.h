#pragma once

#include "engine/core/Event.h"
#include "engine/core/Node.h"
#include "engine/math/Shapes.h"

#include <optional>

namespace Engine {
class Collider;
class TextLabel;
} // namespace Engine

namespace Brickvale {

class KVButtonLogic;

/// Lets the menu's pointers find the collider of its node, and grows the node while one of them rests on it.
/// The mouse, a finger and the gamepad's selection count as the right pointer.
class TriggerLogic final : public Engine::Component {
public:
    /// Some trigger was enabled or disabled since the floating menu last listed the active ones.
    inline static bool triggersRelayout = false;

    /// Shown while hovered, or always with `permaText`. Optional.
    Engine::Ref<Engine::TextLabel> info;
    bool permaText = false;
    Engine::Vector3 selectionScale{1.1f, 1.1f, 1.1f};

    /// A hover flag is about to take this value.
    Engine::Event<TriggerLogic&, bool> TriggerChanged;

    /// Both are found on the same node when the trigger is created; the button is optional.
    Engine::Collider& Collider() const { return *mCollider; }
    KVButtonLogic* ButtonLogic() const { return mButtonLogic; }

    bool IsTriggeredLeft() const { return mLeft; }
    bool IsTriggeredRight() const { return mRight; }
    void SetTriggeredLeft(bool triggered) { SetFlag(mLeft, triggered); }
    void SetTriggeredRight(bool triggered) { SetFlag(mRight, triggered); }
    void Reset();

    /// The distance at which the ray hits.
    std::optional<float> RayCast(const Engine::Ray& ray, float maxDistance) const;
    /// Whether a fingertip at that point touches the collider; the pointer's flag follows.
    bool Contains(Engine::Vector3 position, bool rightPointer);

    void ButtonTest() const;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void SetFlag(bool& flag, bool value);
    bool ShowsHover() const;

    Engine::Vector3 mStartScale = Engine::Vector3::One();
    Engine::Ref<Engine::Collider> mCollider;
    Engine::Ref<KVButtonLogic> mButtonLogic;
    bool mLeft = false;
    bool mRight = false;
};

} // namespace Brickvale
