#pragma once

#include "engine/core/Node.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Brickvale {

class MessageBox;

/// Shows one of the menu's panels at a time, and remembers the way back. It sits on the floating menu's node.
class MainMenuLogic : public Engine::Component {
public:
    /// Known by their nodes' names, and hidden, when this is created.
    std::vector<Engine::Ref<Engine::Node>> panels;
    /// Optional.
    Engine::Ref<Engine::Node> startPanel;
    Engine::Ref<MessageBox> msgBox;

    /// Null until a panel has been shown.
    Engine::Node* CurPanel() const { return mCurPanel; }

    /// Puts the current panel on the back stack, unless it is the one asked for. An unknown name is logged as an error.
    void ShowPanel(std::string_view name);
    /// Does nothing when the back stack is empty.
    void GoBack();
    /// For a panel that leaves after an action which may have opened the message box: a message stays showing, and
    /// closing it then leads to the panel before.
    void GoBackBehindMessage();

    /// Points the menu at its place: before the camera, or in VR before the eyes or on the off hand.
    void UpdateMenuAnchor();

    /// For a button that has no function.
    void ButtonEmpty();

    /// Connects the message box and shows the start panel.
    virtual void Init();

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    void SwitchTo(Engine::Node& panel);

    std::vector<Engine::Ref<Engine::Node>> mPanelsStack;
    Engine::Ref<Engine::Node> mCurPanel;
    std::map<std::string, Engine::Ref<Engine::Node>, std::less<>> mPanelsByName;
};

} // namespace Brickvale
