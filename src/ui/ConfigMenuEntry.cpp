/*
 * Combines the mode rules with the named restrictions into one active flag, which `UpdateState`
 * computes afresh on each call.
 */
#include "ui/ConfigMenuEntry.h"

#include "input/vr/VRManager.h"
#include "session/GameLogic.h"

#include <utility>

namespace Brickvale {
namespace {

// `Ignore` fits both states. Otherwise the rule must match the mode: `Disabled` with the mode off
// compares false with false and holds.
bool Holds(ConfigMenuEntry::ConfigState rule, bool modeIsOn) {
    return rule == ConfigMenuEntry::ConfigState::Ignore || (rule == ConfigMenuEntry::ConfigState::Enabled) == modeIsOn;
}

} // namespace

// Restrictions with different keys do not lift each other, and a key that was set twice is lifted
// by a single call with false.
void ConfigMenuEntry::SetRestriction(const std::string& key, bool value) {
    if (value) {
        mCustomRestrictions.insert(key);
    } else {
        mCustomRestrictions.erase(key);
    }
    UpdateState();
}

void ConfigMenuEntry::UpdateState() {
    GameLogic& hub = *GameLogic::Instance();
    VRManager& vr = *VRManager::Instance();

    // An entry that is hidden before it has ever started must still hear of the change that brings it back.
    if (!std::exchange(mSubscribed, true)) {
        vr.VRModeChanged.Subscribe(*this, &ConfigMenuEntry::UpdateState);
        hub.TableTopChanged.Subscribe(*this, &ConfigMenuEntry::UpdateState);
    }

    GetNode().SetActive(Holds(vrEnabled, VRManager::IsVREnabled()) && Holds(tableTopEnabled, hub.IsTableTopMode()) &&
                        Holds(networkOnly, hub.IsNetworkActive()) &&
                        (networkClientEnabled != ConfigState::Disabled || hub.IsGameOwner()) &&
                        mCustomRestrictions.empty());
}

void ConfigMenuEntry::OnStart() {
    UpdateState();
}

} // namespace Brickvale
