#pragma once

#include "engine/core/Singleton.h"

namespace Engine {
class VoiceComms;
}

namespace Brickvale {

/// Makes the voice chat on its node follow the game's microphone switch, and logs who joins and leaves it.
class VoiceChatLogic final : public Engine::Singleton<VoiceChatLogic> {
public:
    Engine::VoiceComms* Comms() const { return mComms; }
    static void CheckMicrophone();

private:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

    Engine::Ref<Engine::VoiceComms> mComms;
};

} // namespace Brickvale
