#include "content/menus/kit/Kit.h"
#include "content/menus/kit/Theme.h"
#include "content/scenes/GameScene.h"
#include "content/scenes/workshop/DevToolScenes.h"
#include "engine/core/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/text/TextLabel.h"
#include "input/vr/VRManager.h"
#include "tools/debug/KVDebugLog.h"
#include "ui/UiLayer.h"

using namespace Engine;
using namespace Brickvale::Kit;

namespace Brickvale {

namespace {

/// In front of the eye, where the menus' full panel just fits the screen.
constexpr float kConsoleDistance = 0.3f;
/// In points, in the bottom left corner of a wide screen, clear of the menus and the notifications.
constexpr float kLinePoints = 16.0f;
constexpr int kLines = 13;
/// Whole lines high, so that none shows cut in half at the top.
constexpr Area kConsoleArea{{-600.0f, -300.0f}, {420.0f, kLines* kLinePoints * 1.25f + 2 * kGap}};
/// Above the menus, so that the console can be read over all of them.
constexpr int kOverMenus = 1000;

void DrawOverEverything(Drawable& drawable, int order) {
    const std::shared_ptr<Material> material = drawable.MakeMaterialPrivate();
    material->renderQueue += kOverMenus + order;
    material->depthTest = false;
}

} // namespace

void BuildConsoleScene(Application& app, const GameSetup& setup) {
    BuildGame(app, setup);
    Node& eye = VRManager::Instance()->centerEyeCam->GetNode();
    eye.AddChild("Console", [](Node& console) {
        console.SetLayer(kUiLayer);
        console.SetLocalPosition({0.0f, 0.0f, kConsoleDistance});
        DrawOverEverything(AddPlate(console, "Slate", kConsoleArea, Surface::Slate), 0);

        TextLabel& label =
            AddLabel(console, "Log", kConsoleArea.Inset(kGap, kGap), {}, TextRole::Note, TextAlignment::Left);
        label.color = kChalk;
        label.style.size = kLinePoints * kMetresPerPoint;
        label.style.minSize = 0.0f;
        label.style.verticalAlignment = VerticalAlignment::Bottom;
        label.style.overflow = TextOverflow::Masked;
        // Log lines are shown as they were written, tags and all.
        label.style.richText = false;
        DrawOverEverything(label, 1);
        label.GetNode().AddComponent<KVDebugLog>();
    });
}

} // namespace Brickvale
