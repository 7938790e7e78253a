/*
 * Opens an SDL window with an OpenGL 3.3 core context and turns SDL's events into size, focus and
 * quit notices. Without a window the setters keep the size or do nothing, and the mode queries
 * describe a made-up display. BeginFrame drains the event queue, where a size event goes through
 * FollowDrawableSize to SetSize, which raises Resized. The Screen functions look up the window on
 * each call.
 */
#include "engine/render/Window.h"

#include "engine/core/Application.h"
#include "engine/formats/Image.h"
#include "engine/render/gl/GlObject.h"

#include <SDL.h>

#include <algorithm>

namespace Engine {
namespace {

constexpr int kSmallestWidth = 320;
constexpr int kSmallestHeight = 180;
constexpr DisplayMode kImaginaryDisplay{1920, 1080, 60};

bool IsDriverInvisible() {
    // SDL returns null until video has started, so callers make sure of that first.
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    return driver == "offscreen" || driver == "dummy";
}

DisplayMode ToDisplayMode(const SDL_DisplayMode& mode) {
    // SDL gives a rate of 0 when it is unknown: {1920, 1080, 0} becomes 1920 x 1080 at 60.
    return {mode.w, mode.h, mode.refresh_rate > 0 ? mode.refresh_rate : DisplayMode().refreshRate};
}

void StartVideo(WindowBackend backend) {
    if (backend == WindowBackend::Offscreen) {
        // Override priority beats an SDL_VIDEODRIVER set in the environment, to which an ordinary
        // hint would yield.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    } else {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");

    // Without a display SDL falls back on drawing offscreen, which a player who did not ask for it would never see.
    const char* wanted = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const bool chosen = wanted && *wanted;
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    // An invisible driver is accepted only if it was asked for. If SDL falls back on "dummy" with
    // no hint set, `started` is true and `chosen` false, so video is shut down again and the error
    // thrown.
    if (started && (chosen || !IsDriverInvisible())) {
        return;
    }
    if (started) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    throw DisplayError("There is no display to open a window on; use -batchmode to run without one.");
}

} // namespace

Window::Window(const WindowSettings& settings) : mWidth(settings.width), mHeight(settings.height) {
    if (settings.backend != WindowBackend::None) {
        Open(settings);
    }
}

Window::~Window() {
    if (mHandle) {
        Close();
    }
}

void Window::Open(const WindowSettings& settings) {
    StartVideo(settings.backend);
    // SDL reads these attributes while it creates the window and the context, so they have to be
    // set before either.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    for (const SDL_GLattr channel : {SDL_GL_RED_SIZE, SDL_GL_GREEN_SIZE, SDL_GL_BLUE_SIZE, SDL_GL_STENCIL_SIZE}) {
        SDL_GL_SetAttribute(channel, 8);
    }
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    mHandle = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, mWidth, mHeight,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    mContext = mHandle ? SDL_GL_CreateContext(mHandle) : nullptr;
    if (!mContext) {
        // Copied before Close, whose SDL calls may replace the error text. Close has to be called
        // here, since a constructor that throws runs no destructor.
        const std::string reason = SDL_GetError();
        Close();
        throw DisplayError("No window with OpenGL 3.3 could be opened (" + reason +
                           "); use -batchmode to run without one.");
    }
    if (IsOnDisplay()) {
        SDL_SetWindowMinimumSize(mHandle, kSmallestWidth, kSmallestHeight);
    }
    // The system may grant another size than the one asked for. Nothing can listen to Resized
    // during construction, so the fields are set directly.
    SDL_GL_GetDrawableSize(mHandle, &mWidth, &mHeight);
}

void Window::Close() {
    // Comes first, while the context that the GL objects belong to still exists.
    GlObject::EndGeneration();
    SDL_GL_DeleteContext(mContext);
    SDL_DestroyWindow(mHandle);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::IsOnDisplay() const {
    return mHandle && !IsDriverInvisible();
}

void Window::SetIcon(const Image& icon) {
    if (!mHandle || icon.IsEmpty()) {
        return;
    }
    // SDL's rows start at the top, so it gets a flipped copy. The surface only points into these
    // pixels, so `topDown` has to outlive it.
    Image topDown = icon;
    topDown.FlipVertically();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(topDown.Pixels().data(), icon.Width(), icon.Height(), 32,
                                                              icon.Width() * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_SetWindowIcon(mHandle, surface);
    SDL_FreeSurface(surface);
}

void Window::SetResolution(int width, int height, bool fullScreen, int refreshRate) {
    mFullScreen = fullScreen;
    if (!mHandle) {
        SetSize(width, height);
        return;
    }
    // An offscreen window's picture keeps the size that it was made with.
    if (!IsOnDisplay()) {
        return;
    }

    const SDL_DisplayMode wanted{SDL_PIXELFORMAT_UNKNOWN, width, height, refreshRate, nullptr};
    SDL_SetWindowDisplayMode(mHandle, &wanted);
    SDL_SetWindowFullscreen(mHandle, fullScreen ? SDL_WINDOW_FULLSCREEN : 0);
    if (!fullScreen && (width != mWidth || height != mHeight)) {
        SDL_SetWindowSize(mHandle, width, height);
        SDL_SetWindowPosition(mHandle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    // Takes the new size now instead of at the next BeginFrame. If the size event that follows
    // reports the same size, SetSize ignores it, and Resized is not raised twice.
    FollowDrawableSize();
}

DisplayMode Window::DesktopMode() const {
    SDL_DisplayMode mode{};
    const bool known = IsOnDisplay() && SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(mHandle), &mode) == 0;
    return known ? ToDisplayMode(mode) : kImaginaryDisplay;
}

std::vector<DisplayMode> Window::DisplayModes() const {
    if (!IsOnDisplay()) {
        return {kImaginaryDisplay};
    }
    std::vector<DisplayMode> modes;
    const int display = SDL_GetWindowDisplayIndex(mHandle);
    // SDL lists the largest modes first, so counting down puts the smallest first. Modes that
    // cannot be read are left out.
    for (int index = SDL_GetNumDisplayModes(display) - 1; index >= 0; --index) {
        if (SDL_DisplayMode mode{}; SDL_GetDisplayMode(display, index, &mode) == 0) {
            modes.push_back(ToDisplayMode(mode));
        }
    }
    return modes;
}

float Window::Dpi() const {
    float dpi = 0;
    if (IsOnDisplay()) {
        SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(mHandle), nullptr, &dpi, nullptr);
    }
    return dpi;
}

void Window::SetScreenSaverAllowed(bool allowed) {
    if (mHandle) {
        allowed ? SDL_EnableScreenSaver() : SDL_DisableScreenSaver();
    }
}

void Window::Present(int vSyncCount) {
    if (!mHandle) {
        return;
    }
    // The field starts at -1, so a first count of 0 or 1 reaches the driver. After that only a
    // change does, and a refused count is not tried again each frame.
    if (std::exchange(mVSyncCount, vSyncCount) != vSyncCount) {
        // Software drivers refuse, and the frame rate cap has to do.
        SDL_GL_SetSwapInterval(vSyncCount);
    }
    SDL_GL_SwapWindow(mHandle);
}

void Window::BeginFrame() {
    for (SDL_Event event; mHandle && SDL_PollEvent(&event);) {
        if (event.type == SDL_QUIT) {
            Application::Current().RequestClose();
        } else if (event.type == SDL_WINDOWEVENT) {
            HandleWindowEvent(event);
        }
        // Raised after the window's own handling, so listeners already see its new size and focus.
        SystemEvent.Raise(event);
    }
}

void Window::HandleWindowEvent(const SDL_Event& event) {
    mMinimized = (SDL_GetWindowFlags(mHandle) & SDL_WINDOW_MINIMIZED) != 0;
    switch (event.window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        return FollowDrawableSize();
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
        mFocused = event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
        return FocusChanged.Raise(mFocused);
    default:
        return;
    }
}

void Window::FollowDrawableSize() {
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(mHandle, &width, &height);
    SetSize(width, height);
}

void Window::SetSize(int width, int height) {
    // A size of 0 is ignored and the last real one kept. Both fields are set before Resized is
    // raised, so listeners read a matching pair.
    if (width > 0 && height > 0 && (width != mWidth || height != mHeight)) {
        mWidth = width;
        mHeight = height;
        Resized.Raise();
    }
}

int Screen::Width() {
    const auto* window = FindDevice<Window>();
    return window ? window->Width() : WindowSettings().width;
}

int Screen::Height() {
    const auto* window = FindDevice<Window>();
    return window ? window->Height() : WindowSettings().height;
}

Vector2 Screen::Size() {
    return ToFloat(Vector2Int(Width(), Height()));
}

bool Screen::HasFocus() {
    const auto* window = FindDevice<Window>();
    return !window || window->HasFocus();
}

} // namespace Engine
