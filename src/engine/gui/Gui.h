#pragma once

#include "engine/math/Color.h"
#include "engine/math/Shapes.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {
class Texture;
}

/// An immediate-mode GUI for developers' tools; call it only from `GuiComponent::OnGui` or `GuiDevice::Drawing`.
/// Rectangles are pixels from the top left of the screen, or of the area, scroll view or window that holds them.
/// Widgets are told apart by the order of the calls within what holds them.
namespace Engine::Gui {

/// Where a widget goes: into a rectangle, or by default after the one before it, in its natural size.
struct Place {
    std::optional<Vector2> corner;

    /// 0 leaves a dimension to the widget.
    Vector2 size;

    Place() = default;
    Place(const Rect& rect) : corner(rect.Min()), size(rect.Size()) {}
    Place(float x, float y, float width, float height) : Place(Rect{x, y, width, height}) {}

    /// After the widget before it, in this size.
    static Place Sized(float width, float height);
};

using Body = std::function<void()>;

/// Has a dark shadow, so that it can be read over any scene. It wraps at its width, if it is given one.
void Label(std::string_view text, const Place& place = {}, Color color = Color::White());

/// Keeps its proportions. Without a texture the place stays empty.
void Picture(const std::shared_ptr<Texture>& texture, const Place& place = {});

void Fill(const Rect& rect, Color color);

/// Each returns whether it was clicked, or changed its value.
bool Button(std::string_view text, const Place& place = {});
bool PictureButton(const std::shared_ptr<Texture>& texture, const Place& place = {},
                   std::optional<Color> background = {});
bool Toggle(std::string_view text, bool& value, const Place& place = {});
bool TextField(std::string& text, const Place& place = {});

/// Its height follows from its width; see `LastRect`.
bool ColorPicker(Color& color, const Place& place = {});

/// A gap along the present row or column.
void Space(float pixels);

/// What the last widget covered.
Rect LastRect();

/// Each lays the widgets of `body` out in its own way. An area cuts off what does not fit.
void Row(const Body& body);
void Column(const Body& body);
void Area(const Rect& rect, const Body& body);

/// Scrolls over as much as `body` fills. Without a size it takes the room that is left.
void ScrollView(const Place& place, Vector2& offset, const Body& body);

/// Lies over everything else and can be dragged, which moves `rect`. Titles must differ from each other.
void Window(std::string_view title, Rect& rect, const Body& body);

} // namespace Engine::Gui
