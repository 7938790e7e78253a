/*
 * Drives test nodes from frame time and arrow keys, fills a grid with copies of a template, and
 * logs menu actions and the headset display. The movers keep no clock of their own but add up
 * `Time::Delta()`, so their pace does not hang on the frame rate. The grid and the logging are set
 * up once, in `OnStart`.
 */
#include "tools/testbed/MotionTests.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputActionSet.h"
#include "engine/xr/Xr.h"

#include <algorithm>
#include <array>
#include <cmath>

using namespace Engine;

namespace Brickvale {

void MoveConstant::OnUpdate() {
    Node& node = GetNode();
    node.SetPosition(node.Position() + speed * Time::Delta());
}

// Puts both ends of the path at the node's position, since `OnUpdate` writes a position even
// before the first press and must leave the node where it stands. A `pulse` set earlier is
// replaced by 16.
void MovePulse::OnStart() {
    pulse = 16;
    start = end = GetNode().Position();
}

Vector3 MovePulse::HeldDirection() {
    const Input* input = FindDevice<Input>();
    if (!input) {
        return {};
    }
    Vector3 direction;
    const auto add = [&](Key key, Vector3 axis) {
        if (input->IsHeld(key)) {
            direction += axis;
        }
    };
    add(Key::Up, Vector3::Forward());
    add(Key::Down, -Vector3::Forward());
    add(Key::Right, Vector3::Right());
    add(Key::Left, -Vector3::Right());
    return direction;
}

// Reads the arrows only between pulses, so keys pressed or let go during one change nothing; an
// arrow still held afterwards starts the next pulse from the point reached. With Up held at the
// origin, `end` is (0, 0, 16), and at `t` = 0.25 the node is at z = 4.
void MovePulse::OnUpdate() {
    const Input* input = FindDevice<Input>();
    const bool anyHeld = input && std::ranges::any_of(std::array{Key::Up, Key::Down, Key::Right, Key::Left},
                                                      [input](Key key) { return input->IsHeld(key); });
    if (anyHeld && !pulseStarted) {
        pulseStarted = true;
        start = GetNode().Position();
        end = start + HeldDirection() * pulse;
        t = 0;
    }
    if (pulseStarted) {
        t += Time::Delta();
    }
    // The clamp makes the last step land on `end` exactly, though `t` may pass 1.
    GetNode().SetPosition(start + (end - start) * std::clamp(t, 0.0f, 1.0f));
    if (t >= 1) {
        pulseStarted = false;
    }
}

void TestHotReload::OnUpdate() {
    constexpr float kDegreesPerSpeed = 50;
    Node& node = GetNode();
    const float seconds = Time::Delta();
    // Multiplying on the right turns the node about its own axis rather than its parent's. At
    // `speed` 15 that is 750 degrees a second.
    node.SetLocalRotation(node.LocalRotation() *
                          Quaternion::FromAngleAxis(speed * kDegreesPerSpeed * seconds, Vector3::Up()));
    const float bob = speed * seconds * static_cast<float>(std::sin(Time::Now()));
    node.SetPosition(node.Position() + node.Up() * bob);
}

void ParticleMassTest::OnStart() {
    Node& gridRoot = GetNode().AddChild(prefab.name + "_root");
    const int32_t halfX = XDim / 2;
    const int32_t halfY = YDim / 2;
    // Both loops stop short of the upper half: 100 by 100 gives offsets from -50 to 49, and 10,000
    // copies.
    for (int32_t i = -halfY; i < halfY; ++i) {
        for (int32_t j = -halfX; j < halfX; ++j) {
            gridRoot.Instantiate(prefab).SetLocalPosition(
                {spacing * static_cast<float>(j), 0, spacing * static_cast<float>(i)});
        }
    }
}

void TestScript::OnStart() {
    if (Input* input = FindDevice<Input>()) {
        InputActionSet& controls = input->Actions();
        controls.Enable("UI", "ToggleUI").Performed.Subscribe(*this, [](const InputAction&) { Log::Info("Toggle"); });
        controls.Enable("UI", "ClickUI").Performed.Subscribe(*this, [](const InputAction&) { Log::Info("Click"); });
    }
    if (const Xr* xr = FindDevice<Xr>()) {
        if (const std::optional<XrDisplay> display = xr->Display()) {
            Log::Info("XR[0] : {}", display->id);
        }
    }
}

} // namespace Brickvale
