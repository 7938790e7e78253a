#pragma once

#include "engine/core/Component.h"

#include <cstdint>
#include <functional>

namespace Brickvale {

class InGameEditor;

/// The editor's grid of material icons, drawn inside the editor's window. It lives on the editor's node.
class EditorMaterialScreen final : public Engine::Component {
public:
    using MaterialSelectedDelegate = std::function<void(uint32_t matSelected)>;

    /// At most this many rows of icons are shown.
    static constexpr int kRows = 20;

    Engine::Ref<InGameEditor> editor;
    MaterialSelectedDelegate materialSelectedCallback;

    /// Draws the icons, `material` lit up; a click calls `materialSelectedCallback`. Only from the editor's GUI pass.
    void Draw(uint32_t material);

protected:
    void OnStart() override;
};

} // namespace Brickvale
