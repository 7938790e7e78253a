/*
 * Shows modal messages one at a time. Show fills the box or, while it is open, queues the request.
 * OK and Cancel take the current request out, close the panel through goBackCB and run the
 * matching action, then ShowNextInQueue hands the oldest waiting request back to Show.
 */
#include "ui/MessageBox.h"

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/text/TextLabel.h"

#include <utility>

using namespace Engine;

namespace Brickvale {

bool MessageBox::IsOpen() const {
    return GetNode().IsActive();
}

void MessageBox::Show(std::string message, Action ok, Action cancel, bool canCancel) {
    Request request{std::move(message), std::move(ok), std::move(cancel), canCancel};
    if (IsOpen()) {
        mDelayed.push_back(std::move(request));
        return;
    }

    mCurrent = std::move(request);
    msgBody->text = mCurrent.message;
    cancelButton->SetActive(canCancel);
    if (showPanelCB) {
        showPanelCB();
    }
    Audio::Play("menuclick");
}

void MessageBox::OK() {
    if (!IsOpen()) {
        return;
    }

    // Taken first, since the action may open the next message.
    const Request answered = std::exchange(mCurrent, {});
    // Closing before the action runs lets a message from that action show at once instead of being
    // queued.
    if (goBackCB) {
        goBackCB();
    }
    try {
        if (answered.ok) {
            answered.ok();
        }
    } catch (const std::exception& error) {
        Log::CurrentException("Message box");
        if (showNotificationCB) {
            showNotificationCB(error.what());
        }
    }
    ShowNextInQueue();
}

void MessageBox::Cancel() {
    const Request answered = std::exchange(mCurrent, {});
    // The box is still open here, so a message that this action shows is queued until the box has
    // closed.
    if (answered.cancel) {
        answered.cancel();
    }
    if (goBackCB) {
        goBackCB();
    }
    ShowNextInQueue();
}

void MessageBox::ShowNextInQueue() {
    if (mDelayed.empty()) {
        return;
    }
    Request next = std::move(mDelayed.front());
    mDelayed.pop_front();
    Show(std::move(next.message), std::move(next.ok), std::move(next.cancel), next.canCancel);
}

} // namespace Brickvale
