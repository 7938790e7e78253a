#pragma once

#include "engine/core/Node.h"

namespace Brickvale {

class Canvas;
class ExpandedDropdown;
class UIRayCaster;

/// Lets the player choose the language from the open list of a dropdown on the hub's UI plane, with the mouse, the
/// arrow keys and Enter, or a gamepad. Its node is the plane's, which is shown exactly while the list is open. Main
/// thread only.
class LanguagePicker final : public Engine::Component {
public:
    /// One row for each of `OptionsMenu::kSupportedLanguages`, in that order. Each row has the children "Highlight",
    /// shown while it is selected, and "Current", shown on the language in use.
    Engine::Ref<ExpandedDropdown> dropdown;
    Engine::Ref<UIRayCaster> caster;

    /// Shows the plane with the list open on the language in use.
    void Open();
    void Close() { GetNode().SetActive(false); }

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnLateUpdate() override;

private:
    Canvas& TheCanvas() const;
    void ScrollWithWheel() const;
    void FollowThePointer();
    void Navigate();
    void MarkRows() const;
    void Choose(int index) const;

    /// The list opens in the first update, after the dropdown's own start, which closes it.
    bool mOpening = false;
    Engine::Ref<Engine::Node> mPointed;
};

} // namespace Brickvale
