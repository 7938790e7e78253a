#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <string>
#include <vector>

namespace Engine {
class VideoPlayer;
}

namespace Brickvale {

/// The panel that plays the tutorial's clips in a loop. It shows only while the tutorial is active, in table-top mode.
class TutorialManager final : public Engine::Component {
public:
    struct Clip {
        /// Below the asset folder.
        std::string video;
        /// The language key of the words that go with it.
        std::string captionKey;
    };

    Engine::Event<const Clip&> ClipStarted;

    Engine::Ref<Engine::VideoPlayer> player;
    /// For tracked hands and for controllers. An empty list plays nothing.
    std::vector<Clip> clipListHands;
    std::vector<Clip> clipListController;

    bool IsActive() const { return mActive; }
    /// Only keeps the value; `Activate` also acts on it.
    void SetActive(bool active) { mActive = active; }
    void Activate(bool enable);

    /// Ends the tutorial, and leaves its world for the main menu.
    void Close(bool doNotAskAgain);

    /// Of the clip that plays, or will.
    size_t ClipIndex() const { return mClipIndex; }

protected:
    void OnEnable() override;

private:
    void Initialize();
    void ShowIfWanted();
    void PlayClip(size_t index);

    size_t mClipIndex = 0;
    bool mActive = false;
    bool mInitialized = false;
};

} // namespace Brickvale
