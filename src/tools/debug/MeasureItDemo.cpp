/*
 * Feeds `MeasureIt` from mouse clicks and shows what it has stored. `OnUpdate` counts each release
 * of the left button, times the gap since the one before and moves the node to the pointer, and it
 * turns the node every frame. `OnGui` offers buttons that clear slots, records the pointer's
 * position and then lists the slots.
 */
#include "tools/debug/MeasureItDemo.h"

#include "engine/core/Application.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "tools/debug/MeasureIt.h"

#include <fmt/format.h>

#include <algorithm>

using namespace Engine;

namespace Brickvale {

namespace {

constexpr std::string_view kPauseSlot = "Time between Clicks (s)";
constexpr std::string_view kClicksSlot = "Clicks";
constexpr float kDegreesPerSecond = 20.0f;
constexpr float kButtonWidth = 140.0f;
constexpr float kRowHeight = 28.0f;

} // namespace

void MeasureItDemo::OnUpdate() {
    const Input* input = FindDevice<Input>();
    if (input && input->WasReleased(MouseButton::Left)) {
        MeasureIt::Count(kClicksSlot);
        // `End` has to come before `Begin`, or it would measure the moment between the two calls
        // instead of the pause. On the first click no watch is running, so nothing is stored and
        // `Begin` makes the slot.
        MeasureIt::End(kPauseSlot);
        MeasureIt::Begin(kPauseSlot);
        MoveToPointer();
    }
    // Scaled by the frame time to keep the speed independent of the frame rate: a frame of 0.05 s
    // turns 1 degree on each axis.
    const float degrees = kDegreesPerSecond * Time::Delta();
    Node& node = GetNode();
    node.SetLocalRotation(node.LocalRotation() * Quaternion::FromEuler(degrees, degrees, degrees));
}

void MeasureItDemo::MoveToPointer() {
    const Camera* camera = Camera::Main();
    const Input* input = FindDevice<Input>();
    if (camera && input) {
        // The camera's distance from the plane z = 0, for a camera at negative z: one at z = -10
        // gives 10.
        const float distance = -camera->GetNode().Position().z;
        GetNode().SetPosition(camera->ScreenPointToRay(input->MousePosition()).PointAt(distance));
    }
}

void MeasureItDemo::OnGui() {
    Gui::Area({20, 200, 420, 200}, [] {
        Gui::Column([] {
            if (Gui::Button("Clear Time", Gui::Place::Sized(kButtonWidth, kRowHeight))) {
                // This drops a running watch as well, so the next click only starts a new one and
                // the click after it stores the first pause.
                MeasureIt::Clear(kPauseSlot);
            }
            if (Gui::Button("Clear Counter", Gui::Place::Sized(kButtonWidth, kRowHeight))) {
                MeasureIt::Clear(kClicksSlot);
            }
            if (Gui::Button("Clear all", Gui::Place::Sized(kButtonWidth, kRowHeight))) {
                // The "Cursor" value goes too, but it is set again below in the same pass if there
                // is an input device.
                MeasureIt::Clear();
            }
            Gui::Label(fmt::format("Resolution (nanoseconds): {}", MeasureIt::ResolutionNs()));
            if (MeasureIt::IsHighResolutionTimer()) {
                Gui::Label("HighRes-Timer!");
            }
        });
    });
    if (const Input* input = FindDevice<Input>()) {
        MeasureIt::Set("Cursor", input->MousePosition());
    }
    ShowSlots();
}

void MeasureItDemo::ShowSlots() {
    MeasureIt& measure = MeasureIt::InitInstance();
    // Must come before the list, since the three figures shown for a timer are updated nowhere
    // else.
    measure.CalcStats();
    Gui::Window("Measure It", mSlotsWindow, [&measure] {
        Gui::Column([&measure] {
            for (const auto& [name, timer] : measure.Timers) {
                // After the first click the timer exists with empty entries only, and its `Min`
                // would then show as the largest float.
                const bool measured = std::ranges::any_of(timer.Times, [](float time) { return time >= 0; });
                Gui::Label(measured
                               ? fmt::format("{}: {:g} (least {:g}, most {:g})", name, timer.Avg, timer.Min, timer.Max)
                               : fmt::format("{}: none yet", name));
            }
            for (const auto& [name, count] : measure.Counters) {
                Gui::Label(fmt::format("{}: {}", name, count));
            }
            for (const auto& [name, value] : measure.Values) {
                Gui::Label(fmt::format("{}: {}", name, MeasureIt::ToString(value)));
            }
        });
    });
}

} // namespace Brickvale
