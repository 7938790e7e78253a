#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "foundation/KVCommonHelper.h"
#include "online/gallery/RatingLogic.h"

#include <array>

namespace Brickvale {

class KVButtonLogic;

/// The row of stars with which the player rates a world.
class RatingMenuLogic final : public Engine::Component {
public:
    /// For no rating, then for one star and more. Each has a sprite on its child "UI_Icon".
    std::array<Engine::Ref<KVButtonLogic>, kMaxStars + 1> buttons;
    Engine::Color normalColor{0.5f, 0.5f, 0.5f, 1.0f};
    Engine::Color highlightColor = KVCommon::KVCommonHelper::kHighlightColor;

    /// The player has picked another rating. `Rating` is still the old one.
    Engine::Event<int> RatingChanged;

    int Rating() const { return mRating; }
    /// The player's choice.
    void SetRating(int rating);
    /// Sets the rating without raising the event.
    void ShowRating(int rating);
    void Reset() { ShowRating(0); }
    /// Taking it away also resets it.
    void SetAvailable(bool available);

private:
    void Paint(int stars, Engine::Color color);

    int mRating = 0;
};

} // namespace Brickvale
