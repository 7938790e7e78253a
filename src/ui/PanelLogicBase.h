#pragma once

#include "engine/core/Node.h"

#include <vector>

namespace Brickvale {

/// A base for panels that want to know about focus and going back.
class PanelLogicBase : public Engine::Component {
public:
    /// Orders nodes from the top down: negative when `first` is the higher one.
    struct UITransformYComparer {
        int operator()(const Engine::Node& first, const Engine::Node& second) const {
            const float firstHeight = first.LocalPosition().y;
            const float secondHeight = second.LocalPosition().y;
            return firstHeight < secondHeight ? 1 : (firstHeight > secondHeight ? -1 : 0);
        }
    };

    std::vector<Engine::Ref<Engine::Node>> widgetsOrdered;

    virtual void OnFocusChanged(bool /*hasFocus*/, PanelLogicBase* /*previousPanel*/) {}
    /// Whether the panel may be left.
    virtual bool OnBack() { return true; }
};

} // namespace Brickvale
