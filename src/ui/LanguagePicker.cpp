/*
 * Runs an open language list for mouse, keyboard and gamepad, all of which move one shared
 * selection on the canvas. `Open` only prepares the plane; the next update unfolds the list, and
 * later ones read the input. The late update closes the plane once the list is folded. A choice
 * arrives through the dropdown's event and is handed to the options menu.
 */
#include "ui/LanguagePicker.h"

#include "engine/audio/Audio.h"
#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/text/Localization.h"
#include "session/GameLogic.h"
#include "ui/OptionsMenu.h"
#include "ui/UIRayCaster.h"
#include "ui/toolkit/Button.h"
#include "ui/toolkit/Canvas.h"
#include "ui/toolkit/ScrollView.h"
#include "ui/widgets/ExpandedDropdown.h"

#include <algorithm>

using namespace Engine;

namespace Brickvale {
namespace {

// An unknown code gives 0, the first language.
int IndexOfLanguage(std::string_view code) {
    const auto& languages = OptionsMenu::kSupportedLanguages;
    const auto found = std::ranges::find(languages, code);
    return found != languages.end() ? static_cast<int>(found - languages.begin()) : 0;
}

} // namespace

void LanguagePicker::Open() {
    GetNode().SetActive(true);
    dropdown->value = IndexOfLanguage(Localization::Language());
    TheCanvas().selected = dropdown->rows.at(static_cast<size_t>(dropdown->value));
    // The click that opened the plane must not also choose what lies under it.
    caster->SetEnabled(false);
    // Forgetting the row makes one that already lies under the mouse count as newly reached.
    mPointed = nullptr;
    mOpening = true;
}

Canvas& LanguagePicker::TheCanvas() const {
    return *caster->canvas;
}

void LanguagePicker::OnStart() {
    dropdown->ValueChanged.Subscribe(*this, [this](int index) { Choose(index); });
    for (const Node* row : dropdown->rows) {
        row->GetComponent<Button>()->Clicked.Subscribe(*this, [] { Audio::Play("wood1"); });
    }
}

void LanguagePicker::OnUpdate() {
    // Takes no input in this update, so neither a key nor a click that led here can act on the
    // list.
    if (std::exchange(mOpening, false)) {
        // The press that opened the plane is no choice yet.
        dropdown->list->SetActive(true);
        MarkRows();
        return;
    }
    const Input& input = GetDevice<Input>();
    if (!caster->IsEnabled()) {
        // The caster returns once the button is up. A press and release within one frame is no
        // longer held, so the press itself is checked as well.
        caster->SetEnabled(!input.IsHeld(MouseButton::Left) && !input.WasPressed(MouseButton::Left));
    }
    // The pointer goes first, so that a key pressed in the same frame steps on from the row just
    // pointed at. The marks come last to show the final selection.
    FollowThePointer();
    ScrollWithWheel();
    Navigate();
    MarkRows();
}

/// After the ray caster's update, which may have chosen a row or folded the list.
void LanguagePicker::OnLateUpdate() {
    // The list is still folded if the plane was opened after this frame's update; going on would
    // close it at once.
    if (mOpening) {
        return;
    }
    // A press beside the plane folds the list, and the check below then closes the plane in the
    // same frame. While the caster is off, the opening press cannot do this.
    if (caster->IsEnabled() && GetDevice<Input>().WasPressed(MouseButton::Left) && !caster->IsPointerOnPlane()) {
        dropdown->list->SetActive(false);
    }
    if (!dropdown->IsOpen()) {
        Close();
    }
}

/// The row that the mouse comes to is the selection, until a key moves it on.
void LanguagePicker::FollowThePointer() {
    const auto pointedAt = [](const Node* row) { return row->GetComponent<Button>()->IsPointedAt(); };
    const auto row = std::ranges::find_if(dropdown->rows, pointedAt);
    Node* pointed = row != dropdown->rows.end() ? row->Get() : nullptr;
    if (pointed && pointed != mPointed) {
        TheCanvas().selected = pointed;
    }
    mPointed = pointed;
}

/// One notch scrolls by one row. The list follows the selection again once the mouse has left it.
void LanguagePicker::ScrollWithWheel() const {
    const float notches = GetDevice<Input>().Wheel();
    ScrollView* view = dropdown->list->GetComponent<ScrollView>();
    const auto& rows = dropdown->rows;
    // The step below divides by the travel and measures the gap between the first two rows, so it
    // needs both.
    if (notches == 0.0f || !dropdown->IsMouseOver() || !view || view->travel <= 0.0f || rows.size() < 2) {
        return;
    }
    // With rows 40 apart and a travel of 400, one notch changes the value by 0.1.
    const float rowSpacing = rows[0]->LocalPosition().y - rows[1]->LocalPosition().y;
    view->SetValue(view->Value() - notches * rowSpacing / view->travel);
}

void LanguagePicker::Navigate() {
    const Input& input = GetDevice<Input>();
    InputActionSet& controls = GetDevice<Input>().Actions();
    const InputAction& click = controls.Enable("UI", "ClickUI");
    // Down counts 1 and up counts -1, so pressing both cancels out.
    const int step = static_cast<int>(input.WasPressed(Key::Down) || controls.Enable("UI", "MenuDown").WasPressed()) -
                     static_cast<int>(input.WasPressed(Key::Up) || controls.Enable("UI", "MenuUp").WasPressed());
    const auto& rows = dropdown->rows;
    const auto selected = std::ranges::find(rows, TheCanvas().selected.Get(), &Ref<Node>::Get);
    // If the selection is not one of the rows, stepping starts from the language in use.
    const int index = selected != rows.end() ? static_cast<int>(selected - rows.begin()) : dropdown->value;
    // Stops at the ends instead of wrapping: with five rows, down on index 4 stays at 4. There
    // must be at least one row.
    const int next = std::clamp(index + step, 0, static_cast<int>(rows.size()) - 1);
    TheCanvas().selected = rows.at(static_cast<size_t>(next));

    // The click action counts only from a gamepad, since mouse clicks reach the rows through the
    // ray caster.
    const bool confirmed = input.WasPressed(Key::Enter) || input.WasPressed(Key::KeypadEnter) ||
                           (click.WasPressed() && click.Source() == InputDeviceKind::Gamepad);
    if (confirmed) {
        TheCanvas().selected->GetComponent<Button>()->Press();
    }
}

void LanguagePicker::MarkRows() const {
    for (int index = 0; const Node* row : dropdown->rows) {
        // The two marks part as soon as the selection moves, because the dropdown's value stays
        // until a row is chosen.
        row->Find("Highlight")->SetActive(row == TheCanvas().selected.Get());
        row->Find("Current")->SetActive(index == dropdown->value);
        ++index;
    }
}

void LanguagePicker::Choose(int index) const {
    // The row's index serves directly as the language's index, so both lists must keep the same
    // order; an index out of range throws.
    GameLogic::Instance()->optionsMenu->SetLanguage(OptionsMenu::kSupportedLanguages.at(static_cast<size_t>(index)));
}

} // namespace Brickvale
