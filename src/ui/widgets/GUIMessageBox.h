#pragma once

#include "engine/core/Singleton.h"
#include "engine/gui/GuiDevice.h"
#include "engine/math/Shapes.h"

#include <functional>
#include <string>

namespace Brickvale {

/// An OK and Cancel window for the developer tools. The one created last is the instance.
class GUIMessageBox final : public Engine::Singleton<GUIMessageBox, Engine::GuiComponent> {
public:
    /// Both are cleared whenever the window closes, so that a later window does not run what an earlier one asked.
    std::function<void()> onOk;
    std::function<void()> onCancel;

    /// Opens in the middle of the screen the first time, and then where it was dragged to.
    void Open(std::string caption, std::string body);
    /// Opens with nothing for either button to do: a notice.
    void Tell(std::string caption, std::string body);

    /// Stays true for a few passes after the window has closed, so that the closing click reaches nothing behind it.
    bool IsShown() const { return mShown || mShowDelay > 0; }
    void SetShown(bool shown);

protected:
    void OnCreate() override { MakeInstance(); }
    void OnGui() override;

private:
    void DrawContent();
    void Answer(std::function<void()>& action);

    Engine::Rect mWindowRect;
    std::string mCaption = "None";
    std::string mBody = "None";
    int mShowDelay = 0;
    bool mShown = false;
};

} // namespace Brickvale
