#pragma once

#include "engine/core/Component.h"
#include "engine/core/Device.h"
#include "engine/core/Event.h"

#include <string>

struct ImGuiContext;

namespace Engine {

/// Runs the developer GUI (see Gui.h) once a frame, after `OnLateUpdate`, and draws it over everything else.
/// Add it after `Input` and the `Renderer`; it also works without the latter. It costs nothing while nobody subscribes.
class GuiDevice final : public Device {
public:
    /// The only place from which the functions of `Gui` may be called.
    Event<> Drawing;

    GuiDevice();
    ~GuiDevice() override;

    /// Whether, in the last pass, the pointer was on a widget or a window, and whether a text field took the keys.
    bool WantsPointer() const { return mWantsPointer; }
    bool WantsKeyboard() const { return mWantsKeyboard; }

    void EndUpdate() override;

private:
    void Start();
    void FeedInput();
    void Paint() const;

    ImGuiContext* mContext = nullptr;
    std::u32string mTyped;
    bool mCanPaint = false;
    bool mHasPicture = false;
    bool mWantsPointer = false;
    bool mWantsKeyboard = false;
};

/// A component that shows a developer GUI while it is enabled; without a `GuiDevice` it shows none.
/// A subclass that overrides `OnEnable` or `OnDisable` must call these.
class GuiComponent : public Component {
protected:
    virtual void OnGui() = 0;

    void OnEnable() override;
    void OnDisable() override;

private:
    Subscriber mGuiSubscriber;
};

} // namespace Engine
