/*
 * Registers the window and input first because `WindowInput` is constructed from references to
 * both; the window reference it returns lets the caller go on configuring it.
 */
#include "content/scenes/ScreenDevices.h"

#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/input/WindowInput.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

using namespace Engine;

namespace Brickvale {

Window& AddScreenDevices(Application& app, const WindowSettings& settings) {
    Window& window = app.AddDevice<Window>(settings);
    Input& input = app.AddDevice<Input>();
    // With `WindowBackend::None` the `Input` device still exists, but no `WindowInput` is attached
    // to it.
    if (settings.backend != WindowBackend::None) {
        app.AddDevice<WindowInput>(window, input);
        app.AddDevice<Renderer>();
    }
    return window;
}

} // namespace Brickvale
