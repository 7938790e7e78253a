/*
 * Creates and frees a proxy for each joystick as the enumerator reports it, and each frame reads
 * the mouse and the keyboard and merges the assigned devices into slots, and the slots into
 * `allInput`. `mDevices` owns the joystick proxies, while `mAssigned` holds bare pointers to them
 * or to `keyboard`, so a device must leave its slot before it is freed. Pausing clears all state
 * and stops the reading, but the cursor and the switch to touch are still handled.
 */
#include "input/InputSimplifier.h"

#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "input/GamePadDevices.h"
#include "input/InputEnumerator.h"
#include "ui/FloatingMenuLogic.h"

namespace Brickvale {

using namespace Engine;

namespace {

std::string_view NameOf(InputSimplifier::InputMethod method) {
    // The names must stay in the order of the `InputMethod` enumerators, which index them.
    constexpr std::array kNames = {"None", "Desktop", "Touch", "Gamepad"};
    return kNames.at(static_cast<size_t>(method));
}

/// Up wins over down, and left over right.
Vector2 StickOf(bool left, bool right, bool down, bool up) {
    return {left ? -1.0f : static_cast<float>(right), up ? 1.0f : -static_cast<float>(down)};
}

void SetCursorFree(Input& input, bool isFree) {
    input.SetCursorVisible(isFree);
    input.SetCursorCaptured(!isFree);
}

} // namespace

void KVMouseProxy::Update(const Input& input) {
    constexpr float kPixelsPerUnit = 10;
    constexpr float kUnitsPerNotch = 10;
    moveDelta = input.MouseDelta() / kPixelsPerUnit;
    // Fractions of a unit are dropped: 1 notch gives 10, and 0.25 of a notch gives 2.
    wheelDelta = TruncateToInt(input.Wheel() * kUnitsPerNotch);

    const auto either = [&](Key letter, Key arrow) { return input.IsHeld(letter) || input.IsHeld(arrow); };
    leftStick = StickOf(either(Key::A, Key::Left), either(Key::D, Key::Right), either(Key::S, Key::Down),
                        either(Key::W, Key::Up));
    for (size_t index = 0; index < button.size(); ++index) {
        // `Set` compares with the state left by the last frame, so this must run once a frame for
        // the edges to last exactly one.
        button[index].Set(input.IsHeld(static_cast<MouseButton>(index)));
    }
}

const KVGamePadProxy& InputSimplifier::Controller(int controllerIndex) const {
    return controllerIndex < 0 ? allInput : playerSlots.at(controllerIndex);
}

void InputSimplifier::SetPaused(bool paused) {
    mPaused = paused;
    if (!paused) {
        return;
    }
    for (const auto& [index, device] : mDevices) {
        device->Reset();
    }
    for (KVGamePadProxy& slot : playerSlots) {
        slot.Reset();
    }
    keyboard.Reset();
    allInput.Reset();
    // Everything but the pointer's position goes back to its default.
    mouse = {.lastMousePos = mouse.lastMousePos};
}

void InputSimplifier::SetActiveInput(InputMethod method) {
    Log::Info("Deactivate : {}", NameOf(mActiveInput));
    Log::Info("Activate : {}", NameOf(method));
    // This only logs. Any method becomes the active one, and subscribers are told even if it was
    // active before.
    if (method != InputMethod::Desktop && method != InputMethod::Touch) {
        Log::Info("{} doesn't have to be activated", NameOf(method));
    }
    mActiveInput = method;
    OnInputChanged.Raise();
}

void InputSimplifier::AssignGamePadToPlayerSlot(KVGamePadProxy& gamePad, int playerSlot) {
    // `at` throws before anything has been removed, so a bad slot number leaves the device where
    // it was.
    std::vector<KVGamePadProxy*>& target = mAssigned.at(playerSlot);
    // A device may be in one slot at most: `MergeSlots` updates it once per entry, and a second
    // update in the same frame would wipe out the edges of its direction buttons.
    for (std::vector<KVGamePadProxy*>& devices : mAssigned) {
        std::erase(devices, &gamePad);
    }
    target.push_back(&gamePad);
    Log::Info("Assigned Gamepad '{}'({}) to PlayerSlot {}", gamePad.GamePadName(), gamePad.ClassName(), playerSlot);
}

void InputSimplifier::OnEnable() {
    // Set directly, so enabling raises no `OnInputChanged`.
    mActiveInput = InputMethod::Gamepad;
    if (InputEnumerator* enumerator = InputEnumerator::Instance()) {
        enumerator->OnJoyStickConnected.Subscribe(*this, &InputSimplifier::Connect);
        enumerator->OnJoyStickDisconnected.Subscribe(*this, &InputSimplifier::Disconnect);
    }
}

void InputSimplifier::OnDisable() {
    SetCursorFree(GetDevice<Input>(), true);
    if (InputEnumerator* enumerator = InputEnumerator::Instance()) {
        enumerator->OnJoyStickConnected.Unsubscribe(*this);
        enumerator->OnJoyStickDisconnected.Unsubscribe(*this);
    }
}

void InputSimplifier::OnUpdate() {
    Input& input = GetDevice<Input>();
    // Copied before the devices are read below, so a changed value counts from this frame on.
    KVGamePadProxy::deadZone = deadZone;
    const bool isTouched = !input.Touches().empty() || (simulateTouches && input.WasPressed(MouseButton::Left));
    if (isTouched && mActiveInput != InputMethod::Touch) {
        SetActiveInput(InputMethod::Touch);
    }
    // Without a menu, `guiMode` keeps the value it was last given.
    if (const FloatingMenuLogic* menu = FloatingMenuLogic::Instance()) {
        guiMode = menu->IsGUIMode();
    }
    SetCursorFree(input, !lockCursor || simulateTouches || guiMode);

    if (!mPaused) {
        ReadMouseAndKeyboard(input);
        MergeSlots();
    }
}

void InputSimplifier::Connect(int index, const std::string& name) {
    // A device that was swapped between two looks would otherwise read its successor's joystick a second time.
    if (const auto predecessor = mDevices.find(index); predecessor != mDevices.end()) {
        Disconnect(index, std::string(predecessor->second->GamePadName()));
    }
    Log::Info("Add JoyStick ({}) : {}", index, name);
    // A null result leaves the joystick without a proxy, and no event is raised.
    if (std::unique_ptr<KVGamePadProxy> device =
            gamePadFactory ? gamePadFactory(index, name) : CreateGamePad(index, name)) {
        // The map owns the device before the handlers run, so a handler can assign it to a
        // player's slot right away.
        OnGamepadConnected.Raise(0, *(mDevices[index] = std::move(device)));
    }
}

void InputSimplifier::Disconnect(int index, const std::string& name) {
    Log::Info("Try To Remove JoyStick ({}) : {}", index, name);
    const std::string key = fmt::format("{}_{}", name, index);
    // Extracting takes the device out of the map but keeps it alive until this method returns.
    // That lets its pointer be found in the slots and lets the handlers still use it; they must
    // not keep the reference.
    const auto entry = mDevices.extract(index);
    if (!entry) {
        Log::Error("No GamePad with ID : {} mapped", key);
        return;
    }

    bool wasAssigned = false;
    for (size_t slot = 0; slot < kPlayerSlotCount; ++slot) {
        if (std::erase(mAssigned[slot], entry.mapped().get()) > 0) {
            wasAssigned = true;
            Log::Info("Removed GamePad {} from PlayerSlot {}", key, slot);
        }
    }
    if (!wasAssigned) {
        Log::Info("Removed GamePad {} from unassigned list.", key);
    }
    OnGamepadDisconnected.Raise(0, *entry.mapped());
    Log::Info("GamePad {} removed", key);
}

void InputSimplifier::ReadMouseAndKeyboard(const Input& input) {
    if (guiMode) {
        // The buttons are let go without a release edge. One that is still down when the menu
        // closes reads as newly triggered.
        mouse = {};
    } else {
        mouse.Update(input);
    }
    mouse.lastMousePos = input.MousePosition();

    keyboard.leftStick =
        StickOf(input.IsHeld(Key::A), input.IsHeld(Key::D), input.IsHeld(Key::S), input.IsHeld(Key::W));
    keyboard[KVInputIdentifier::Action3].isPressed = input.IsHeld(Key::M);
    keyboard[KVInputIdentifier::Action4].isPressed = input.IsHeld(Key::F);
}

// Relies on `ReadMouseAndKeyboard` having run, since `keyboard` is merged like any other device
// when it is assigned.
void InputSimplifier::MergeSlots() {
    allInput.Reset();
    for (size_t index = 0; index < kPlayerSlotCount; ++index) {
        KVGamePadProxy& slot = playerSlots[index];
        // `Merge` only adds, so last frame's state must go first.
        slot.Reset();
        for (KVGamePadProxy* device : mAssigned[index]) {
            device->Update();
            slot.Merge(*device);
        }
        // Derives the slot's direction buttons anew from the summed sticks: two devices at 0.3 to
        // the right make 0.6, which passes the default threshold of 0.4 though neither does alone.
        slot.Update();

        allInput.Merge(slot);
        // Clamped after each slot and not once at the end: two slots pushing right give 1, and a
        // third pushing left brings that back to 0.
        allInput.leftStick = ClampLength(allInput.leftStick, 1);
        allInput.rightStick = ClampLength(allInput.rightStick, 1);
    }
}

} // namespace Brickvale
