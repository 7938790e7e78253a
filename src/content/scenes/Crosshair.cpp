/*
 * Puts a white cross with a dark rim in the middle of the screen and shows it during play.
 * BuildCrosshair makes an outer node, which stays active and carries the component, and an inner
 * one with the bars, which that component switches every frame.
 */
#include "content/scenes/Crosshair.h"

#include "engine/render/SpriteRenderer.h"
#include "presentation/ScreenFade.h"
#include "session/GameLogic.h"
#include "ui/FloatingMenuLogic.h"

using namespace Engine;

namespace Brickvale {
namespace {

// In pixels.
constexpr float kArmLength = 18.0f;
constexpr float kArmWidth = 2.0f;
constexpr float kRim = 2.0f;

/// Shows its first child while the player can aim.
class ShownWhileAiming final : public Component {
    void OnLateUpdate() override {
        const GameLogic& hub = *GameLogic::Instance();
        const bool canSee = hub.InGame() && ScreenFade::Instance()->CurrentAlpha() == 0;
        // Switches the child and not its own node, which would get no more updates once inactive.
        // The cross must therefore stay the first child.
        GetNode().Child(0).SetActive(canSee && !hub.IsPaused() && !hub.IsTableTopMode() && !hub.menu->IsOpen());
    }
};

void AddCross(Node& parent, float margin, Color color, int order) {
    for (const Vector2 size : {Vector2(kArmLength, kArmWidth), Vector2(kArmWidth, kArmLength)}) {
        auto& bar = parent.AddChild("Bar").AddComponent<ScreenImage>(Sprite{}, Vector2(0.5f, 0.5f));
        // The margin is shared by both ends: 2 turns 18 by 2 into 20 by 4, a rim one pixel wide.
        bar.size = size + Vector2::One() * margin;
        bar.color = color;
        bar.sortingOrder = order;
    }
}

} // namespace

void BuildCrosshair(GameLogic& hub) {
    hub.uiCanvas->AddChild("Crosshair", [](Node& crosshair) {
        Node& cross = crosshair.AddChild("Cross");
        // The lower order puts the rim behind the white bars.
        AddCross(cross, kRim, Color::Black().WithAlpha(0.35f), -2);
        AddCross(cross, 0.0f, Color::White(), -1);
        // Hidden until the first update has checked the game's state.
        cross.SetActive(false);
        crosshair.AddComponent<ShownWhileAiming>();
    });
}

} // namespace Brickvale
