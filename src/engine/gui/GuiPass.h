#pragma once

/// For the `GuiDevice`: brackets the calls of `Gui` in one frame.
namespace Engine::GuiPass {

void Begin();

/// Returns whether the pointer is on a widget or a window.
bool End();

} // namespace Engine::GuiPass
