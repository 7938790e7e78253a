/*
 * Ties the voice component on the node to the game. Creation finds the component and subscribes
 * the log lines, the start adds a microphone check for each time the window gains focus, and every
 * update copies the game's microphone switch into the mute flag. `OnCreate` has to run first, as
 * `OnUpdate` goes through the pointer that it stores.
 */
#include "net/VoiceChatLogic.h"

#include "engine/audio/Microphone.h"
#include "engine/core/Application.h"
#include "engine/render/Window.h"
#include "engine/voice/VoiceComms.h"
#include "engine/voice/VoicePlayer.h"
#include "session/GameLogic.h"
#include "session/PlayerLogic.h"

using namespace Engine;

namespace Brickvale {
namespace {

void LogPresence(const VoicePlayer& player, std::string_view change) {
    Log::Info("VoiceChatLogic NET : {} {}", player.PlayerId(), change);
    Log::Info("VoiceChatLogic : {} {}", player.GetNode().name, change);
}

} // namespace

void VoiceChatLogic::CheckMicrophone() {
    Log::Write(Log::Level::Info, Microphone::IsAvailable() ? "Microphone available" : "No microphone found");
}

void VoiceChatLogic::OnCreate() {
    mComms = GetNode().GetComponent<VoiceComms>();
    mComms->PlayerJoined.Subscribe(*this, [](VoicePlayer& player) { LogPresence(player, "connected"); });
    mComms->PlayerLeft.Subscribe(*this, [](VoicePlayer& player) { LogPresence(player, "disconnected"); });

    GameLogic& hub = *GameLogic::Instance();
    hub.PlayerAdded.Subscribe(*this,
                              [](PlayerLogic& player) { Log::Info("++ Player : {} added", player.GetNode().name); });
    hub.PlayerRemoved.Subscribe(*this, [](PlayerLogic&) { Log::Info("-- Player removed"); });
}

void VoiceChatLogic::OnStart() {
    // A dedicated server leaves before the window is asked for, so it neither checks for a
    // microphone nor follows the focus.
    if (GameLogic::Instance()->isDedicatedServer) {
        return;
    }
    CheckMicrophone();
    GetDevice<Window>().FocusChanged.Subscribe(*this, [](bool focused) {
        if (focused) {
            CheckMicrophone();
        }
    });
}

void VoiceChatLogic::OnUpdate() {
    // Written afresh on each update, so a value that other code gives `muted` lasts until the next
    // one.
    mComms->muted = !GameLogic::Instance()->microphoneEnabled;
}

} // namespace Brickvale
