/*
 * Builds a developer GUI on Dear ImGui, with widgets that are placed by a rectangle or one after
 * another. `GuiPass::Begin` opens a frame and a bare window over the whole screen, the calls of
 * `Gui` fill it, and `GuiPass::End` closes it and produces the draw data. In between, `gPass`
 * keeps a stack of holders: a `Slot` positions a widget and numbers it within the top holder, and
 * containers push a holder of their own while their body runs.
 */
#include "engine/gui/Gui.h"

#include "engine/gui/GuiPass.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GlTexture.h"

#include <imgui.h>

#include <vector>

namespace Engine {
namespace {

constexpr float kPictureInset = 3;
constexpr float kPickerWidth = 180;
// Bytes by which a text can grow in one frame, counting the terminating zero: a text of 10 bytes
// gets a buffer of 266 and can reach 265.
constexpr size_t kTypingRoom = 256;

constexpr ImGuiWindowFlags kBackdropFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                            ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollWithMouse |
                                            ImGuiWindowFlags_NoBringToFrontOnFocus;

/// The screen, or a row, column, area, scroll view or window that is being filled.
struct Holder {
    bool isRow = false;
    // Counts the slots taken so far. The count serves as the next widget's identity, so a widget
    // that comes or goes shifts the identities of those after it.
    int widgets = 0;
};

struct PassState {
    std::vector<Holder> holders;

    /// Kept alive until the pass has been painted.
    std::vector<std::shared_ptr<Texture>> textures;
    // Set by `Window` alone, so that the backdrop, which covers the whole screen, does not count
    // as a window under the pointer.
    bool pointerOnWindow = false;
};

PassState gPass;

ImVec2 ToIm(Vector2 vector) {
    return {vector.x, vector.y};
}

Vector2 FromIm(ImVec2 vector) {
    return {vector.x, vector.y};
}

ImU32 Pack(Color color) {
    return ImGui::ColorConvertFloat4ToU32({color.r, color.g, color.b, color.a});
}

// The screen position of the holder's content corner. In a window at y 50 that is scrolled down by
// 30, a rectangle at y 40 belongs at screen y 60.
Vector2 Origin() {
    return FromIm(ImGui::GetWindowPos()) - Vector2(ImGui::GetScrollX(), ImGui::GetScrollY());
}

Vector2 SizeOr(const Gui::Place& place, Vector2 natural) {
    return {place.size.x > 0 ? place.size.x : natural.x, place.size.y > 0 ? place.size.y : natural.y};
}

/// Moves to the place, and gives the widget that is made during its life an identity.
class Slot {
public:
    explicit Slot(const Gui::Place& place) {
        // The stack is empty outside a pass, so a widget made at the wrong time is caught here.
        BV_ASSERT(!gPass.holders.empty());
        Holder& holder = gPass.holders.back();
        if (place.corner) {
            ImGui::SetCursorPos(ToIm(*place.corner));
        } else if (holder.isRow && holder.widgets > 0) {
            // The first widget of a row must not do this, or it would join the line of whatever
            // came before the row.
            ImGui::SameLine();
        }
        ImGui::PushID(holder.widgets++);
    }
    Slot(const Slot&) = delete;
    ~Slot() { ImGui::PopID(); }
};

/// An exception ends only `body`, so that whatever was opened round it is still closed.
void FillHolder(Holder holder, const Gui::Body& body) {
    gPass.holders.push_back(holder);
    Guarded("Gui", body);
    gPass.holders.pop_back();
}

// The slot stays open while the body runs, so its number is part of the inner identities. The
// first widgets of two neighbouring rows both count as 0, yet stay distinct.
void Group(Holder holder, const Gui::Body& body) {
    const Slot slot({});
    ImGui::BeginGroup();
    FillHolder(holder, body);
    ImGui::EndGroup();
}

// The library expects a terminated string when it gets no end pointer, and a view need not be
// terminated; hence the copy. A wrap width of 0 means no wrapping.
Vector2 Measure(std::string_view text, float wrapWidth = 0) {
    const std::string terminated(text);
    return FromIm(ImGui::CalcTextSize(terminated.c_str(), nullptr, false, wrapWidth));
}

void PaintText(std::string_view text, Vector2 corner, Color color, float wrapWidth = 0) {
    const std::string terminated(text);
    // The shadow goes first, one pixel right and down, so that the text covers it. It takes over
    // the text's alpha, and so fades along with it.
    for (const auto& [offset, ink] : {std::pair(1.0f, Color::Black().WithAlpha(color.a)), {0.0f, color}}) {
        ImGui::GetWindowDrawList()->AddText(nullptr, 0, ToIm(corner + Vector2::One() * offset), Pack(ink),
                                            terminated.c_str(), nullptr, wrapWidth);
    }
}

Vector2 SizeOf(const Texture* texture) {
    return texture ? ToFloat(Vector2Int(texture->Width(), texture->Height())) : Vector2::One();
}

/// Fits the texture into the last widget.
void PaintPicture(const std::shared_ptr<Texture>& texture, float inset) {
    if (!texture || !Renderer::IsDrawing() || !ImGui::IsItemVisible()) {
        return;
    }
    // The draw list holds only the texture's GL name. Without this reference the caller could drop
    // the texture before the list is painted. The next `GuiPass::Begin` releases it.
    gPass.textures.push_back(texture);
    const Vector2 room = FromIm(ImGui::GetItemRectSize());
    const Vector2 size = SizeOf(texture.get());
    // The tighter dimension sets the scale. A 200 by 100 texture in a room of 106 by 106 with an
    // inset of 3 gives min(100 / 200, 100 / 100) / 2 = 0.25, so half the picture is 50 by 25.
    const Vector2 half = size * (std::min((room.x - 2 * inset) / size.x, (room.y - 2 * inset) / size.y) / 2);
    const Vector2 centre = FromIm(ImGui::GetItemRectMin()) + room / 2;
    const auto id = reinterpret_cast<ImTextureID>(uintptr_t{GlTexture::Of(*texture).Name()});
    // The vertical texture coordinates run from 1 to 0, since OpenGL counts them from the bottom
    // and the GUI counts pixels from the top.
    ImGui::GetWindowDrawList()->AddImage(id, ToIm(centre - half), ToIm(centre + half), {0, 1}, {1, 0});
}

} // namespace

void GuiPass::Begin() {
    gPass = {.holders = {Holder()}};
    ImGui::NewFrame();
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
    ImGui::Begin("Backdrop", nullptr, kBackdropFlags);
    // The backdrop has taken these values when it began; popping them now gives later windows the
    // usual border and padding.
    ImGui::PopStyleVar(2);
}

bool GuiPass::End() {
    const bool wantsPointer = gPass.pointerOnWindow || ImGui::IsAnyItemHovered();
    gPass.holders.clear();
    ImGui::End();
    ImGui::Render();
    return wantsPointer;
}

namespace Gui {

Place Place::Sized(float width, float height) {
    Place place;
    place.size = {width, height};
    return place;
}

void Label(std::string_view text, const Place& place, Color color) {
    const Slot slot(place);
    // Painting comes before `Dummy`, which reserves the room and moves the cursor on.
    PaintText(text, FromIm(ImGui::GetCursorScreenPos()), color, place.size.x);
    ImGui::Dummy(ToIm(SizeOr(place, Measure(text, place.size.x))));
}

void Picture(const std::shared_ptr<Texture>& texture, const Place& place) {
    const Slot slot(place);
    ImGui::Dummy(ToIm(SizeOr(place, SizeOf(texture.get()))));
    PaintPicture(texture, 0);
}

void Fill(const Rect& rect, Color color) {
    ImGui::GetWindowDrawList()->AddRectFilled(ToIm(Origin() + rect.Min()), ToIm(Origin() + rect.Max()), Pack(color));
}

bool Button(std::string_view text, const Place& place) {
    const Slot slot(place);
    const Vector2 textSize = Measure(text);
    const Vector2 size = SizeOr(place, textSize + FromIm(ImGui::GetStyle().FramePadding) * 2);

    // The text is painted apart, since the library would read a "##" in it as markup.
    const bool clicked = ImGui::Button("##button", ToIm(size));
    const Vector2 margin = (size - textSize) / 2;
    ImGui::PushClipRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), true);
    // Text wider than the button starts at its left edge and is cut off on the right: 80 pixels in
    // a button of 60 would give a margin of -10, which becomes 0.
    PaintText(text, FromIm(ImGui::GetItemRectMin()) + Vector2(std::max(margin.x, 0.0f), margin.y), Color::White());
    ImGui::PopClipRect();
    return clicked;
}

bool PictureButton(const std::shared_ptr<Texture>& texture, const Place& place, std::optional<Color> background) {
    const Slot slot(place);
    // A colour is pushed in either case, the present one if none was given, so that the pop below
    // always has its match.
    ImGui::PushStyleColor(ImGuiCol_Button, background ? Pack(*background) : ImGui::GetColorU32(ImGuiCol_Button));
    const bool clicked = ImGui::Button("##picture", ToIm(SizeOr(place, SizeOf(texture.get()))));
    ImGui::PopStyleColor();
    PaintPicture(texture, kPictureInset);
    return clicked;
}

bool Toggle(std::string_view text, bool& value, const Place& place) {
    const Slot slot(place);
    return ImGui::Checkbox(std::string(text).c_str(), &value);
}

bool TextField(std::string& text, const Place& place) {
    const Slot slot(place);
    std::string buffer = text + std::string(kTypingRoom, '\0');
    ImGui::SetNextItemWidth(SizeOr(place, {ImGui::GetContentRegionAvail().x, 0}).x);
    if (!ImGui::InputText("##text", buffer.data(), buffer.size())) {
        return false;
    }
    // Stops at the first zero, which drops the unused room.
    text = buffer.c_str();
    return true;
}

bool ColorPicker(Color& color, const Place& place) {
    const Slot slot(place);
    float channels[] = {color.r, color.g, color.b};
    ImGui::SetNextItemWidth(SizeOr(place, {kPickerWidth, 0}).x);
    if (!ImGui::ColorPicker3("##color", channels, ImGuiColorEditFlags_NoSidePreview | ImGuiColorEditFlags_DisplayHex)) {
        return false;
    }
    color = {channels[0], channels[1], channels[2], color.a};
    return true;
}

void Space(float pixels) {
    const Slot slot({});
    // The style's item spacing still applies on both sides: with a spacing of 4, a space of 10
    // between two widgets sets them 18 apart.
    ImGui::Dummy(gPass.holders.back().isRow ? ImVec2(pixels, 0) : ImVec2(0, pixels));
}

// Relative to the same corner as the rectangles that callers pass in, so the result can be used to
// place a further widget in the same holder.
Rect LastRect() {
    const Vector2 corner = FromIm(ImGui::GetItemRectMin()) - Origin();
    return {corner.x, corner.y, ImGui::GetItemRectSize().x, ImGui::GetItemRectSize().y};
}

void Row(const Body& body) {
    Group({.isRow = true}, body);
}

void Column(const Body& body) {
    Group({}, body);
}

void Area(const Rect& rect, const Body& body) {
    const Slot slot(rect);
    ImGui::BeginChild("area", ToIm(rect.Size()), false,
                      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
    FillHolder({}, body);
    ImGui::EndChild();
}

void ScrollView(const Place& place, Vector2& offset, const Body& body) {
    const Slot slot(place);
    ImGui::BeginChild("scroll", ToIm(place.size), false, ImGuiWindowFlags_HorizontalScrollbar);

    // An offset that differs from the one handed out last was set by the caller.
    ImGuiStorage& memory = *ImGui::GetStateStorage();
    const ImGuiID keyX = ImGui::GetID("x");
    const ImGuiID keyY = ImGui::GetID("y");
    // If 40 was handed out and the user has since scrolled to 70, a caller that still passes 40
    // receives 70. If it passes 0 instead, the view is told to scroll to 0. An offset beyond the
    // end is replaced by the real one in a later frame.
    if (offset != Vector2(memory.GetFloat(keyX), memory.GetFloat(keyY))) {
        ImGui::SetScrollX(offset.x);
        ImGui::SetScrollY(offset.y);
    } else {
        offset = {ImGui::GetScrollX(), ImGui::GetScrollY()};
    }
    memory.SetFloat(keyX, offset.x);
    memory.SetFloat(keyY, offset.y);

    FillHolder({}, body);
    ImGui::EndChild();
}

void Window(std::string_view title, Rect& rect, const Body& body) {
    const bool dragging = ImGui::IsMouseDown(ImGuiMouseButton_Left);
    // While the button is held the library moves the window, and forcing the position would undo
    // the drag. Otherwise `rect` decides, so the caller can move the window too.
    ImGui::SetNextWindowPos(ToIm(rect.Min()), dragging ? ImGuiCond_Appearing : ImGuiCond_Always);
    ImGui::SetNextWindowSize(ToIm(rect.Size()));
    ImGui::Begin((std::string(title) + "##window").c_str(), nullptr,
                 ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoScrollbar);
    rect.x = ImGui::GetWindowPos().x;
    rect.y = ImGui::GetWindowPos().y;
    gPass.pointerOnWindow |= ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows);
    FillHolder({}, body);
    ImGui::End();
}

} // namespace Gui
} // namespace Engine
