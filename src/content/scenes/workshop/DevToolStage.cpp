/*
 * Gives the small developer scenes their common ground. A scene builder first calls
 * AddStageDevices with the application, then builds its nodes and calls AddStage on the root. The
 * camera that comes back can still be posed anew, as the motion scene does.
 */
#include "content/scenes/workshop/DevToolStage.h"

#include "content/scenes/GameScene.h"
#include "content/scenes/ScreenDevices.h"
#include "engine/core/Application.h"
#include "engine/gui/GuiDevice.h"
#include "engine/input/Input.h"
#include "engine/input/WindowInput.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"

using namespace Engine;

namespace Brickvale {

namespace {

constexpr Color kBackdrop = Color::FromHex(0x3B4A5A);
constexpr float kCameraDistance = 10.0f;

} // namespace

void AddStageDevices(Application& app, const GameSetup& setup) {
    // Just the drawing back end is carried over from the setup; the window's other settings stay
    // at their defaults.
    AddScreenDevices(app, WindowSettings{.backend = setup.window.backend, .title = "Brickvale"});
    app.AddDevice<GuiDevice>();
}

Camera& AddStage(Node& root) {
    Node& sun = root.AddChild("Sun");
    sun.SetLocalRotation(Quaternion::FromEuler(50, 30, 0));
    sun.AddComponent<Light>();

    Node& eye = root.AddChild("Camera");
    eye.SetLocalPosition({0, 0, -kCameraDistance});
    Camera& camera = eye.AddComponent<Camera>();
    camera.isMain = true;
    camera.clearMode = ClearMode::Color;
    camera.backgroundColor = kBackdrop;
    return camera;
}

} // namespace Brickvale
