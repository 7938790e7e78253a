/*
 * Builds the touch controls under the hub's node: a holder carrying `TouchControllerExtended`, and
 * below it a canvas whose `BrickvaleTouchController` receives the touch areas and the images. The
 * finished controller is then stored in the hub.
 */
#include "content/scenes/RigParts.h"
#include "engine/render/AlphaGroup.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "input/BrickvaleTouchController.h"
#include "session/GameLogic.h"

using namespace Engine;

namespace Brickvale {

namespace {

/// Sizes and offsets are in the units of the overlay's canvas.
ScreenImage& AddImage(Node& canvas, const std::string& picture, float size, Vector2 anchor = {}, Vector2 offset = {}) {
    // Trilinear filtering blends between mip levels, so the pictures need the whole chain to
    // shrink smoothly.
    constexpr TextureSettings kSmooth{.filter = TextureFilter::Trilinear, .mipLevels = TextureSettings::kAllMipLevels};
    // The picture's name serves as both node name and file name: "swipe" loads
    // `controls/swipe.png`.
    Node& node = canvas.AddChild(picture);
    node.SetLocalPosition({offset, 0});
    auto& image =
        node.AddComponent<ScreenImage>(Sprite{Texture::Load("controls/" + picture + ".png", kSmooth)}, anchor);
    image.size = {size, size};
    return image;
}

} // namespace

void BuildTouchOverlay(GameLogic& hub) {
    Node& holder = hub.GetNode().AddChild("Touch");
    holder.AddComponent<TouchControllerExtended>().disabledTouchButtonsInMenu = {BrickvaleTouchController::kJumpButton,
                                                                                 BrickvaleTouchController::kFlyButton};
    Node& canvas = holder.AddChild("TouchOverlay");
    // Only the canvas starts inactive; the holder and its component stay active.
    canvas.SetActive(false);
    canvas.AddComponent<AlphaGroup>();

    auto& overlay = canvas.AddComponent<BrickvaleTouchController>();
    overlay.canvas = canvas;
    overlay.inactiveFade = true;
    overlay.inactiveButColor = Color::White().WithAlpha(0.7f);
    // The areas are fractions and overlap: `swipeRect` covers everything, the move area included.
    overlay.moveRect = {0, 0, 0.26f, 0.55f};
    overlay.swipeRect = {0, 0, 1, 1};
    // A thumb that just misses a button must not build.
    overlay.swipeNonClickRect = {{0.85f, 0, 0.15f, 0.45f}};

    overlay.stickBkg = AddImage(canvas, "stick_base", 180);
    overlay.stick = AddImage(canvas, "stick_knob", 76);
    overlay.swipe = AddImage(canvas, "swipe", 120);
    overlay.swipeSecondary = AddImage(canvas, "long_press", 120);
    // Negative x offsets lead inwards from the right edge; fly sits 134 units from jump, in the
    // same column.
    overlay.buttons = {AddImage(canvas, "jump", 124, {1, 0}, {-100, 110}),
                       AddImage(canvas, "fly", 92, {1, 0}, {-100, 244}),
                       AddImage(canvas, "menu", 80, {1, 1}, {-68, -68})};
    hub.touchController = overlay;
}

} // namespace Brickvale
