#pragma once

#include "engine/core/Component.h"

#include <cstdint>
#include <set>
#include <string>

namespace Brickvale {

/// Shows its node only where the entry makes sense. The rules are checked at the start, when VR or the table-top mode
/// is switched (as every change of scene does), and when a restriction changes.
class ConfigMenuEntry final : public Engine::Component {
public:
    /// What a mode must be for the entry to show.
    enum class ConfigState : int32_t { Ignore, Enabled, Disabled };

    ConfigState vrEnabled = ConfigState::Ignore;
    ConfigState tableTopEnabled = ConfigState::Ignore;
    ConfigState networkOnly = ConfigState::Ignore;
    /// Only `Disabled` has an effect: it hides the entry from a player who has joined another's game.
    ConfigState networkClientEnabled = ConfigState::Ignore;

    /// The entry is hidden while any named restriction is set.
    void SetRestriction(const std::string& key, bool value);
    void UpdateState();

protected:
    void OnStart() override;

private:
    std::set<std::string> mCustomRestrictions;
    bool mSubscribed = false;
};

} // namespace Brickvale
