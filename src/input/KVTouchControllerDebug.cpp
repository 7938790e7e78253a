/*
 * Draws the touch overlay's state as text and shaded boxes: the configured areas, a line and a box
 * for each finger, and the stick and swipe outputs. Touches and areas count y up from the bottom
 * while the GUI counts it down from the top, so the boxes share one conversion. The one thing it
 * stores is where each finger was, for the next call's deltas.
 */
#include "engine/core/Application.h"
#include "engine/core/Text.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/render/Window.h"
#include "input/KVTouchController.h"

namespace Brickvale {

using namespace Engine;

namespace {

constexpr float kMargin = 20;
constexpr float kLineHeight = 30;
constexpr float kFingerBoxSize = 20;

void DrawLine(std::string_view text, float y) {
    Gui::Label(text, {kMargin, y, 0, kLineHeight});
}

/// The GUI counts y downwards.
void DrawBox(std::string_view text, Vector2 bottomLeft, Vector2 size) {
    constexpr Color kShade = Color::Black().WithAlpha(0.2f);
    // On a screen 720 high, a box 20 high whose bottom is at 90 gets its top at 720 - 90 - 20 =
    // 610.
    const Rect box{bottomLeft.x, Screen::Size().y - bottomLeft.y - size.y, size.x, size.y};
    Gui::Fill(box, kShade);
    Gui::Label(text, box);
}

void DrawArea(std::string_view text, const Rect& screenFractions) {
    DrawBox(text, Scale(screenFractions.Min(), Screen::Size()), Scale(screenFractions.Size(), Screen::Size()));
}

} // namespace

void KVTouchController::OnGui() {
    const float heldSeconds = mSwipe ? mSwipe->heldSeconds : 0;
    DrawArea(fmt::format("Swipe Area  - {:.2f} ActiveAndEnabled : {} DPI : {} Device : Desktop", heldSeconds,
                         Text::FromBool(IsActiveAndEnabled()), mDpi),
             swipeRect);
    DrawArea("Stick Area", moveRect);
    for (const Rect& area : swipeNonClickRect) {
        DrawArea("Non SClick Area", area);
    }

    float y = kLineHeight;
    if (overUICallback) {
        DrawLine("OVER UI = " + Text::FromBool(overUICallback({})), y);
    }
    int index = 0;
    for (const Touch& touch : GetDevice<Input>().Touches()) {
        // A finger without an earlier position is entered with its present one, so its first delta
        // is zero.
        const Vector2 delta = touch.position - mDrawnPositions.try_emplace(touch.id, touch.position).first->second;
        DrawLine(fmt::format("Touch {}   : x = {:.2f}, y = {:.2f}  delta : dx = {:.2f}, dy = {:.2f}", index++,
                             touch.position.x, touch.position.y, delta.x, delta.y),
                 y += kLineHeight);
        DrawBox("x", touch.position - Vector2::One() * (kFingerBoxSize / 2), Vector2::One() * kFingerBoxSize);
    }
    // Clearing before refilling drops lifted fingers, so an id that is used again later does not
    // measure from an old place.
    mDrawnPositions.clear();
    for (const Touch& touch : GetDevice<Input>().Touches()) {
        mDrawnPositions[touch.id] = touch.position;
    }

    DrawLine(fmt::format("Stick Left x = {:.2f}, y = {:.2f}", stickLeft.x, stickLeft.y),
             Screen::Size().y - 2 * kLineHeight);
    DrawLine(fmt::format("Swipe Delta x = {:.2f}, y = {:.2f}, Time = {:.2f}", swipeDelta.x, swipeDelta.y, heldSeconds),
             Screen::Size().y - kLineHeight);
}

} // namespace Brickvale
