/*
 * Draws a window with two buttons on every GUI pass while it is shown. A click goes through
 * `Answer`, which closes the window, clears both handlers and then runs the chosen one.
 */
#include "ui/widgets/GUIMessageBox.h"

#include "engine/gui/Gui.h"
#include "engine/render/Window.h"

#include <algorithm>
#include <utility>

using namespace Engine;

namespace Brickvale {
namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 300;
constexpr int kDelayPasses = 5;

} // namespace

// Leaves `onOk` and `onCancel` as they are, so a caller sets them itself.
void GUIMessageBox::Open(std::string caption, std::string body) {
    mCaption = std::move(caption);
    mBody = std::move(body);
    SetShown(true);
}

void GUIMessageBox::Tell(std::string caption, std::string body) {
    onOk = {};
    onCancel = {};
    Open(std::move(caption), std::move(body));
}

void GUIMessageBox::SetShown(bool shown) {
    mShown = shown;
    mShowDelay = kDelayPasses;
}

void GUIMessageBox::OnGui() {
    if (mShown) {
        // An empty rectangle means the window was never placed; after that its position is kept.
        if (mWindowRect == Rect()) {
            const Vector2 corner =
                ToFloat(Vector2Int((Screen::Width() - kWidth) / 2, (Screen::Height() - kHeight) / 2));
            mWindowRect = {corner.x, corner.y, kWidth, kHeight};
        }
        Gui::Window(mCaption, mWindowRect, [this] { DrawContent(); });
    }
    // Counts down in passes without a window too, which is what lets `IsShown` become false.
    mShowDelay = std::max(mShowDelay - 1, 0);
}

void GUIMessageBox::DrawContent() {
    Gui::Label(mBody, {5, 20, kWidth, 20});
    if (Gui::Button("Ok", {5, 50, kWidth - 10, 20})) {
        Answer(onOk);
    }
    if (Gui::Button("Cancel", {5, 80, kWidth - 10, 20})) {
        Answer(onCancel);
    }
}

void GUIMessageBox::Answer(std::function<void()>& action) {
    SetShown(false);
    // `action` is one of the two members cleared next, so it is moved out first. Running it last
    // lets it open another box whose handlers survive.
    const std::function<void()> taken = std::exchange(action, {});
    onOk = {};
    onCancel = {};
    if (taken) {
        taken();
    }
}

} // namespace Brickvale
