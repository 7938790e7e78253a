#pragma once

#include "engine/core/Node.h"

#include <deque>
#include <functional>
#include <string>

namespace Engine {
class TextLabel;
}

namespace Brickvale {

/// The one modal dialog. It is open while its panel is active; a message that arrives meanwhile waits its turn.
class MessageBox final : public Engine::Component {
public:
    using Action = std::function<void()>;

    Engine::Ref<Engine::Node> cancelButton;
    /// Callers may rewrite it while the box is open.
    Engine::Ref<Engine::TextLabel> msgBody;

    /// Set by `MainMenuLogic::Init`.
    Action showPanelCB;
    std::function<void(const std::string&)> showNotificationCB;
    Action goBackCB;

    bool IsOpen() const;

    void Show(std::string message, Action ok = {}, Action cancel = {}, bool canCancel = false);

    /// Closes the box, then runs the OK action, whose exception becomes a notification. Nothing if the box is closed.
    void OK();
    /// Runs the cancel action, then closes the box.
    void Cancel();

private:
    struct Request {
        std::string message;
        Action ok;
        Action cancel;
        bool canCancel = false;
    };

    void ShowNextInQueue();

    Request mCurrent;
    std::deque<Request> mDelayed;
};

} // namespace Brickvale
