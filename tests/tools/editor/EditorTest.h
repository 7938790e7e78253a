#pragma once

#include "engine/input/Input.h"
#include "support/world/WorldTest.h"
#include "tools/editor/InGameEditor.h"

namespace Testing {

/// The editor over a flat world, its camera looking almost straight down at the cell `kAimedCell` in front of the
/// grass.
class EditorTest : public WorldTest {
protected:
    static constexpr Engine::Vector3 kAimedCell{8, kFlatGround + 1, 8};
    static constexpr float kCameraHeight = 20;

    EditorTest();

    /// Clicks the left button at the middle of the screen with these keys held.
    void Click(std::initializer_list<Engine::Key> held = {});
    /// Presses and lets go of a key with others held, in one frame each.
    void Press(Engine::Key key, std::initializer_list<Engine::Key> held = {});

    uint32_t At(Engine::Vector3 position) const { return terrain.GetBlock(position); }

    Engine::Input& input;
    Engine::Node& rig;
    Brickvale::InGameEditor& editor;
};

} // namespace Testing
