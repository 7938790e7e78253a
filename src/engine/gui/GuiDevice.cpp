/*
 * Drives the developer GUI through each frame and connects it to the engine's input and renderer.
 * `EndUpdate` feeds the input to Dear ImGui, lets the subscribers of `Drawing` make their widgets,
 * and notes whether the GUI wants the pointer or the keyboard. The resulting picture is painted
 * later, when the renderer raises its overlay event. The ImGui context is created only once
 * somebody subscribes.
 */
#include "engine/gui/GuiDevice.h"

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/gui/GuiPass.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/text/Fonts.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

namespace Engine {
namespace {

constexpr float kFontPixels = 15;
// The library requires a frame time above zero, which a paused or very fast frame might not give.
constexpr float kShortestFrame = 1e-4f;

/// Latin with its accents, and Cyrillic, as pairs of first and last character.
constexpr ImWchar kCharacters[] = {0x20, 0x17F, 0x400, 0x4FF, 0};

// The library's meanings and the engine's keys. `Start` registers each engine key's number as the
// index into `KeysDown`, and `FeedInput` writes at that same index, so both must go through this
// table.
constexpr std::pair<ImGuiKey, Key> kEditingKeys[] = {{ImGuiKey_LeftArrow, Key::Left},
                                                     {ImGuiKey_RightArrow, Key::Right},
                                                     {ImGuiKey_Home, Key::Home},
                                                     {ImGuiKey_End, Key::End},
                                                     {ImGuiKey_Delete, Key::Delete},
                                                     {ImGuiKey_Backspace, Key::Backspace},
                                                     {ImGuiKey_Enter, Key::Enter},
                                                     {ImGuiKey_Escape, Key::Escape},
                                                     {ImGuiKey_KeyPadEnter, Key::KeypadEnter},
                                                     {ImGuiKey_A, Key::A},
                                                     {ImGuiKey_C, Key::C},
                                                     {ImGuiKey_V, Key::V},
                                                     {ImGuiKey_X, Key::X},
                                                     {ImGuiKey_Y, Key::Y},
                                                     {ImGuiKey_Z, Key::Z}};

/// A press that was released within the frame still counts.
template <typename Button>
bool IsDown(const Input& input, Button button) {
    return input.IsHeld(button) || input.WasPressed(button);
}

void SetStyle() {
    ImGuiStyle& style = ImGui::GetStyle();
    style.FrameRounding = style.WindowRounding = style.ChildRounding = 3;
    style.ItemSpacing = {4, 4};
    style.Colors[ImGuiCol_Button] = {0.17f, 0.19f, 0.23f, 0.9f};
    style.Colors[ImGuiCol_FrameBg] = {0.07f, 0.08f, 0.1f, 0.9f};
}

} // namespace

GuiDevice::GuiDevice() {
    GetDevice<Input>().CharacterTyped.Subscribe(*this, [this](char32_t character) { mTyped += character; });
    if (auto* renderer = FindDevice<Renderer>()) {
        renderer->DrawingOverlay.Subscribe(*this, &GuiDevice::Paint);
    }
}

GuiDevice::~GuiDevice() {
    // The backend keeps its state with the context, so it has to shut down first.
    if (mCanPaint) {
        ImGui_ImplOpenGL3_Shutdown();
    }
    if (mContext) {
        ImGui::DestroyContext(mContext);
    }
}

void GuiDevice::Start() {
    // Looked up before the context is made: if this throws, `mContext` is still null, and the next
    // update starts over.
    const std::string font = Fonts::MainFile();
    mContext = ImGui::CreateContext();
    SetStyle();

    ImGuiIO& io = ImGui::GetIO();
    // Keeps the library from saving window positions to a file.
    io.IniFilename = nullptr;
    for (const auto& [meaning, key] : kEditingKeys) {
        io.KeyMap[meaning] = static_cast<int>(key);
    }
    io.Fonts->AddFontFromFileTTF(font.c_str(), kFontPixels, nullptr, kCharacters);
    // A frame cannot begin without a built font atlas, and when there is no drawing no backend
    // would build it.
    io.Fonts->Build();
    mCanPaint = Renderer::IsDrawing() && ImGui_ImplOpenGL3_Init("#version 330 core");
}

void GuiDevice::EndUpdate() {
    // Cleared first, so that without subscribers the GUI claims no input and paints no stale
    // picture.
    mHasPicture = mWantsPointer = mWantsKeyboard = false;
    if (Drawing.HasSubscribers()) {
        if (!mContext) {
            Start();
        }
        if (mCanPaint) {
            ImGui_ImplOpenGL3_NewFrame();
        }
        // Must come before `GuiPass::Begin`, since the new frame takes its screen size, time and
        // input from what is set here.
        FeedInput();
        GuiPass::Begin();
        Drawing.Raise();
        mWantsPointer = GuiPass::End();
        mWantsKeyboard = ImGui::GetIO().WantTextInput;
        mHasPicture = mCanPaint;
    }
    // Cleared even without subscribers, or text typed in the meantime would land in the first
    // field that opens.
    mTyped.clear();
}

void GuiDevice::FeedInput() {
    const Input& input = GetDevice<Input>();
    const Vector2 size = Screen::Size();
    const Vector2 pointer = input.MousePosition();

    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = {size.x, size.y};
    io.DeltaTime = std::max(Time::UnscaledDelta(), kShortestFrame);
    // The engine counts the pointer's height from the bottom and the library from the top: on a
    // screen 1080 high, 1000 becomes 80. A captured cursor is reported as absent, so that it
    // hovers over nothing.
    io.MousePos = input.IsCursorCaptured() ? ImVec2(-FLT_MAX, -FLT_MAX) : ImVec2(pointer.x, size.y - pointer.y);
    io.MouseWheel = input.Wheel();
    io.MouseDown[ImGuiMouseButton_Left] = IsDown(input, MouseButton::Left);
    io.KeyCtrl = input.IsHeld(Key::LeftControl) || input.IsHeld(Key::RightControl);
    io.KeyShift = input.IsHeld(Key::LeftShift) || input.IsHeld(Key::RightShift);
    for (const auto& [meaning, key] : kEditingKeys) {
        io.KeysDown[static_cast<size_t>(key)] = IsDown(input, key);
    }
    for (const char32_t character : mTyped) {
        io.AddInputCharacter(character);
    }
}

// The draw data stays valid until the next ImGui frame begins, so it can be painted more than once
// between two updates.
void GuiDevice::Paint() const {
    if (mHasPicture) {
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    }
}

void GuiComponent::OnEnable() {
    if (auto* device = FindDevice<GuiDevice>()) {
        // The lambda calls the subclass's `OnGui`. `mGuiSubscriber` identifies the subscription,
        // so that `OnDisable` can end it.
        device->Drawing.Subscribe(mGuiSubscriber, [this] { OnGui(); });
    }
}

void GuiComponent::OnDisable() {
    if (auto* device = FindDevice<GuiDevice>()) {
        device->Drawing.Unsubscribe(mGuiSubscriber);
    }
}

} // namespace Engine
