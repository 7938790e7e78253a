#pragma once

#include "engine/core/Node.h"

namespace Brickvale {

/// Slides a column of content up and down by the value of its vertical scrollbar.
class ScrollView final : public Engine::Component {
public:
    Engine::Ref<Engine::Node> content;
    /// By how much the content is taller than the view.
    float travel = 0.0f;
    /// Whether the value 0 shows the top of the content rather than its bottom.
    bool topToBottom = false;
    /// The window on the content, centred on this node, in its units. Pointer targets below the view count only
    /// inside it; zero lets them count everywhere.
    Engine::Vector2 size;

    float Value() const { return mValue; }

    /// Clamped to 0..1.
    void SetValue(float value) {
        mValue = Engine::Clamp01(value);
        if (content) {
            content->SetLocalPosition({0.0f, travel * (topToBottom ? mValue : 1.0f - mValue), 0.0f});
        }
    }

private:
    float mValue = 1.0f;
};

} // namespace Brickvale
