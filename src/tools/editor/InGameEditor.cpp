/*
 * Drives the editor's frame: it reads keyboard and mouse, chooses between the block tools and
 * blueprint mode, and moves the camera rig. OnUpdate first gives way to a shown message box, a GUI
 * that wants the keyboard, or an open configuration or extension screen. After that mAim carries
 * the frame's aim from step to step: modifier flags, then rays, then the target, and the tools run
 * on the result. Camera, quick keys and wall height come after the tools, which means that an
 * early return also holds the camera still for that frame.
 */
#include "tools/editor/InGameEditor.h"

#include "engine/core/Application.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/Drawable.h"
#include "engine/render/Material.h"
#include "storage/ApplicationStorage.h"
#include "tools/editor/EditorMaterialScreen.h"
#include "ui/widgets/GUIMessageBox.h"
#include "world/generators/Blueprint.h"
#include "world/terrain/ChunkTerrain.h"

#include <algorithm>

using namespace Engine;

namespace Brickvale {
namespace {

constexpr Vector3 kStartPosition{0, 40, 0};
constexpr float kStartPitch = 60;
// Short of 90 degrees, where the rig would look straight down and Flat would have no horizontal
// direction left to normalize.
constexpr float kMaxPitch = 88;
// Scaled by camDistance, so a drag covers more ground from higher up: 10 pixels at height 32 give
// 10 * -0.002 * 32 = -0.64 units.
constexpr float kPanPerPixel = -0.002f;
constexpr float kTurnPerPixel = 0.5f;
constexpr float kTurnPerLook = 2;
/// The wheel's unit of the input package that these steps were tuned for: 120 a notch.
constexpr float kWheelUnitsPerNotch = 120;
// One notch changes the wanted height by 120 * 0.01 = 1.2 units.
constexpr float kCamDistancePerWheelUnit = 0.01f;
constexpr float kHeightEasing = 10;
/// The keypad keys that set the wall height to their number.
constexpr int kWallHeightKeys = 8;

constexpr float kTintAlpha = 0.1f;
constexpr Color kCyan{0, 1, 1};

constexpr float kQuarterTurn = 90;
constexpr float kFullTurn = 360;

bool EitherHeld(const Input& input, Key left, Key right) {
    return input.IsHeld(left) || input.IsHeld(right);
}

// Restores unit length after dropping the vertical part, which keeps the panning speed the same at
// every pitch. The direction must not be vertical.
Vector3 Flat(Vector3 direction) {
    direction.y = 0;
    return Normalized(direction);
}

} // namespace

// Starts with an empty blueprint because the blueprint tools dereference currentBlueprint without
// a null check.
InGameEditor::InGameEditor() : currentBlueprint(std::make_shared<Blueprint>()) {}

InGameEditor::~InGameEditor() = default;

std::string InGameEditor::DataPath(std::string_view relative) {
    return KVCommon::ApplicationStorage::PersistentDataPath() + "/" + std::string(relative);
}

void InGameEditor::OnCreate() {
    LoadBlueprints();
}

void InGameEditor::OnEnable() {
    GuiComponent::OnEnable();
    materialScreen = GetNode().GetComponent<EditorMaterialScreen>();
    msgBox = GetNode().GetComponent<GUIMessageBox>();
    if (selectionCubePrefab) {
        if (auto* drawable = selectionCubePrefab->GetComponentInChildren<Drawable>(Inactive::Include)) {
            selectionCubeMaterial = drawable->GetMaterial();
        }
    }
    if (editMode && hasControl && activeTarget) {
        if (defaultPositionOnStart) {
            // camDistance is left alone here: with its default of 32 the rig starts at 40 and then
            // eases down.
            activeTarget->SetPosition(kStartPosition);
            activeTarget->SetLocalRotation(Quaternion::FromEuler(kStartPitch, 0, 0));
        } else {
            // Adopts the rig's present height as the wanted one; otherwise UpdateCamera would pull
            // a placed rig to the old camDistance.
            camDistance = activeTarget->Position().y;
        }
    }
    if (materialScreen) {
        materialScreen->materialSelectedCallback = [this](uint32_t mat) { OnMaterialSelected(mat); };
    }
}

void InGameEditor::OnStart() {
    InputActionSet& actions = GetDevice<Input>().Actions(defaultControls);
    movement = actions.Enable("Player", "Move");
    look = actions.Enable("Player", "Look");
}

void InGameEditor::OnQuit() {
    if (autoSaveOnExit) {
        QuickSave();
    }
}

void InGameEditor::OnMaterialSelected(uint32_t mat) {
    material = mat;
    // The screen stays open until OnUpdate copies this flag at its end.
    showMaterialScreenNextUpdate = false;
}

void InGameEditor::OnUpdate() {
    const Input& input = GetDevice<Input>();
    if (!editMode || (msgBox && msgBox->IsShown())) {
        return;
    }
    // Keys typed into a text field, such as the world's name, are no commands.
    if (const GuiDevice* gui = FindDevice<GuiDevice>(); gui && gui->WantsKeyboard()) {
        return;
    }
    if (!HandleScreenKeys(input)) {
        return;
    }
    TintSelection(input);

    AimRays(input);
    TurnBlueprint(input);
    FindTarget(input);
    // Comes before the tools, since they ask for their preview cubes anew while they run.
    ClearPreviewObjectPool();
    const bool ctrl = EitherHeld(input, Key::LeftControl, Key::RightControl);
    // Follows TurnBlueprint, which may just have replaced the preview with a new, hidden one.
    if (blueprintPreview) {
        blueprintPreview->SetActive(ctrl);
    }
    if (ctrl) {
        // Without a target the blueprint tools are passed over but the camera still moves; a false
        // result ends the whole frame.
        if (mAim.hasTarget && !RunBlueprintTools(input)) {
            return;
        }
    } else {
        RunTools(input);
    }

    // Checked after the tools, which therefore still see a started line in the frame of the
    // release.
    if (!input.IsHeld(MouseButton::Left)) {
        mLineStarted = false;
    }
    UpdateCamera(input);
    HandleQuickKeys(input);
    HandleWallHeightKeys(input);
    showMaterialScreen = showMaterialScreenNextUpdate;
}

void InGameEditor::AimRays(const Input& input) {
    if (editorCam) {
        mAim.pointerRay = editorCam->ScreenPointToRay(input.MousePosition());
        mAim.centreRay = editorCam->ViewportPointToRay({0.5f, 0.5f});
    }
}

void InGameEditor::TurnBlueprint(const Input& input) {
    if (input.WasPressed(Key::B)) {
        rotateY = std::fmod(rotateY + kQuarterTurn, kFullTurn);
    }
    if (input.WasPressed(Key::N)) {
        // Adds 270 instead of subtracting 90, because fmod keeps the sign of its first argument:
        // from 0 this gives 270, not -90.
        rotateY = std::fmod(rotateY + kFullTurn - kQuarterTurn, kFullTurn);
    }
    if (input.WasPressed(Key::B) || input.WasPressed(Key::N)) {
        // The angle is built into the preview, so a turn needs a new one.
        CreateBlueprintPreview();
    }
}

bool InGameEditor::HandleScreenKeys(const Input& input) {
    if (input.WasPressed(Key::V) && editorExtensionCallback && !showConfigScreen && !showMaterialScreen) {
        showEditorExtension = !showEditorExtension;
    }
    const bool ctrl = EitherHeld(input, Key::LeftControl, Key::RightControl);
    if (input.WasPressed(matKey) && !showConfigScreen && !showEditorExtension) {
        // Toggles against what is shown now; the change takes effect at the end of OnUpdate.
        showMaterialScreenNextUpdate = !showMaterialScreen;
    }
    if (input.WasPressed(configKey) && !showMaterialScreen && !ctrl && !showEditorExtension) {
        showConfigScreen = !showConfigScreen;
        files = ListWorlds();
    }
    // The material screen is not counted: OnUpdate must reach its last line to copy the flag, or
    // that screen could never close.
    return !showConfigScreen && !showEditorExtension;
}

void InGameEditor::TintSelection(const Input& input) {
    mAim.alt = EitherHeld(input, Key::LeftAlt, Key::RightAlt);
    mAim.shift = EitherHeld(input, Key::LeftShift, Key::RightShift);
    if (!selectionCubeMaterial) {
        return;
    }
    // Later tests override earlier ones, so Ctrl wins over the flood key, then Shift, then Alt.
    // Alt with Shift gives red.
    Color tint = Color::White();
    if (mAim.alt) {
        tint = Color::Yellow();
    }
    if (mAim.shift) {
        tint = Color::Red();
    }
    if (input.IsHeld(floodKey)) {
        tint = Color::Blue();
    }
    if (EitherHeld(input, Key::LeftControl, Key::RightControl)) {
        tint = kCyan;
    }
    tint.a = kTintAlpha;
    selectionCubeMaterial->SetMainColor(tint);
}

// Gathers wheel, drag and action input into camDistance, roty and rotx, and applies them to the
// rig only under hasControl. Input is gathered even without control, and shows once control
// returns.
void InGameEditor::UpdateCamera(const Input& input) {
    const float dt = Time::Delta();
    const Vector2 pointer = input.MousePosition();
    if (input.WasPressed(MouseButton::Middle) && activeTarget) {
        middleMouseStart = {pointer, 0};
        cameraStart = activeTarget->Position();
    }
    camDistance += input.Wheel() * kWheelUnitsPerNotch * kCamDistancePerWheelUnit;

    Vector2 pan;
    if (input.IsHeld(MouseButton::Middle)) {
        pan = (pointer - Vector2(middleMouseStart.x, middleMouseStart.y)) * kPanPerPixel * camDistance;
        // Moving the start along makes the next pan the change since this frame, not since the
        // press.
        middleMouseStart = {pointer, 0};
    }
    if (input.WasPressed(MouseButton::Right)) {
        rightMouseStart = {pointer, 0};
    }
    if (input.IsHeld(MouseButton::Right)) {
        const Vector2 turn = (pointer - Vector2(rightMouseStart.x, rightMouseStart.y)) * kTurnPerPixel;
        roty += turn.x;
        rotx -= turn.y;
        rightMouseStart = {pointer, 0};
    }
    const Vector2 move = movement ? movement->Value() : Vector2();
    const Vector2 turn = look ? look->Value() : Vector2();
    roty += kTurnPerLook * turn.x;
    // Clamped after both mouse and action have been added, so neither can push the rig past the
    // limit.
    rotx = std::clamp(rotx - kTurnPerLook * turn.y, -kMaxPitch, kMaxPitch);

    if (!hasControl || !activeTarget) {
        return;
    }
    Node& rig = *activeTarget;
    rig.SetLocalRotation(Quaternion::FromEuler(rotx, roty, 0));
    const Vector3 forward = Flat(rig.Forward());
    const Vector3 right = Flat(rig.Right());
    // The pan is already a distance, while the move action is a speed and needs dt: at keyspeed 10
    // and 0.02 s a full push moves 0.2 units.
    Vector3 position =
        rig.Position() + right * (pan.x + move.x * dt * keyspeed) + forward * (pan.y + move.y * dt * keyspeed);
    // The share of the remaining height covered in this frame. At 0.02 s it is 0.2, taking a rig
    // from 40 towards 32 to 38.4; the upper limit stops a frame longer than 0.1 s from
    // overshooting.
    const float easing = std::clamp(kHeightEasing * dt, 0.0f, 1.0f);
    position.y += (camDistance - position.y) * easing;
    rig.SetPosition(position);
}

void InGameEditor::HandleQuickKeys(const Input& input) {
    if (input.WasPressed(quickSaveKey)) {
        QuickSave();
    }
    if (input.WasPressed(quickLoadKey)) {
        QuickLoad();
    }
    if (input.WasPressed(undoKey)) {
        Undo();
    }
}

void InGameEditor::HandleWallHeightKeys(const Input& input) {
    if (input.WasPressed(Key::KeypadPlus)) {
        wallHeight = std::max(std::min(wallHeight + 1, kMaxWallHeight), 0);
    }
    if (input.WasPressed(Key::KeypadMinus)) {
        wallHeight = std::max(std::min(wallHeight - 1, kMaxWallHeight), 0);
    }
    // Covers heights 0 to 7; greater ones are reached with keypad plus.
    for (int height = 0; height < kWallHeightKeys; ++height) {
        if (input.WasPressed(KeyAfter(Key::Keypad0, height))) {
            wallHeight = height;
        }
    }
}

} // namespace Brickvale
