#pragma once

#include "engine/core/Component.h"

#include <optional>

namespace Engine {
class SpriteRenderer;
class TextLabel;
} // namespace Engine

namespace Brickvale {

inline constexpr int kMaxStars = 5;

/// Shows an average rating as a bar, a number and the place of its own node, which slides along the bar.
class RatingLogic final : public Engine::Component {
public:
    /// The node's local x at no stars and at all.
    float xMin = 0.0f;
    float xMax = 1.0f;
    /// The width that it is built with stands for all stars.
    Engine::Ref<Engine::SpriteRenderer> sprite;
    /// Shown while this is enabled.
    Engine::Ref<Engine::TextLabel> ratingSum;

    void SetAmount(float amount);

private:
    void OnEnable() override;
    void OnDisable() override;

    /// Taken at the first amount, which may come while the node has never been active.
    std::optional<float> mMaxWidth;
};

} // namespace Brickvale
