#pragma once

#include "engine/core/Device.h"
#include "engine/core/Event.h"
#include "engine/math/Vector.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

union SDL_Event;
struct SDL_Window;

namespace Engine {

class Image;

/// There is no display, or it cannot show our window. The message is one line, meant for the player.
class DisplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct DisplayMode {
    int width = 0;
    int height = 0;
    int refreshRate = 60;
};

enum class WindowBackend : uint8_t {
    Desktop,   ///< On the display, or offscreen where SDL_VIDEODRIVER asks for that.
    Offscreen, ///< Draws, but shows nothing and needs no display.
    None       ///< Only remembers what is set; nothing is drawn.
};

struct WindowSettings {
    WindowBackend backend = WindowBackend::Desktop;
    std::string title;
    int width = 1280;
    int height = 720;
};

/// The program's one resizable window with its OpenGL context, and the pump of the system's events.
/// Add it before the devices that listen to it. Closing it asks the application to quit.
class Window final : public Device {
public:
    /// Every event of the system, at the start of a frame. For the engine's own devices.
    Event<const SDL_Event&> SystemEvent;

    Event<> Resized;
    Event<bool> FocusChanged;

    /// Throws `DisplayError`.
    explicit Window(const WindowSettings& settings = {});
    ~Window() override;

    /// Pixels.
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }

    bool HasFocus() const { return mFocused; }
    bool IsMinimized() const { return mMinimized; }
    bool IsFullScreen() const { return mFullScreen; }

    void SetIcon(const Image& icon);

    /// A `refreshRate` of 0 leaves the choice to the display; it matters only in full screen.
    void SetResolution(int width, int height, bool fullScreen, int refreshRate = 0);

    /// The display's own mode, and all that it offers, from the smallest up.
    DisplayMode DesktopMode() const;
    std::vector<DisplayMode> DisplayModes() const;

    /// Dots an inch, or 0 when unknown.
    float Dpi() const;

    void SetScreenSaverAllowed(bool allowed);

    /// Null with the back end `None`.
    SDL_Window* Handle() const { return mHandle; }

    /// Shows what has been drawn, after `vSyncCount` frames of the display where the driver allows that.
    void Present(int vSyncCount);

    void BeginFrame() override;

private:
    void Open(const WindowSettings& settings);
    void Close();
    void HandleWindowEvent(const SDL_Event& event);
    bool IsOnDisplay() const;
    void FollowDrawableSize();
    void SetSize(int width, int height);

    SDL_Window* mHandle = nullptr;
    void* mContext = nullptr;
    int mWidth;
    int mHeight;
    int mVSyncCount = -1;
    bool mFocused = true;
    bool mMinimized = false;
    bool mFullScreen = false;
};

/// What the window would say, also in a program that has none: that one has a focused screen of 1280 x 720.
namespace Screen {

int Width();
int Height();
Vector2 Size();
bool HasFocus();

} // namespace Screen

} // namespace Engine
