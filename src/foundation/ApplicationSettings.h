#pragma once

#include "engine/core/Node.h"
#include "engine/core/Singleton.h"

#include <string>
#include <vector>

namespace KVCommon {

enum class RuntimePlatform { Linux, Windows, WiiU, PS4 };

/// What a build brings with it, as opposed to what a player sets.
class ApplicationSettings : public Engine::Singleton<ApplicationSettings> {
public:
    enum class ConfigState { Release, Debug };
    enum class KVSpecialBuildPlatform { Default, Amazon, Switch, WiiU, PS4, Oculus_Quest_Rift, Steam, Pico, UWP };

    ConfigState currentConfig = ConfigState::Release;
    /// Makes `Platform` answer from `specialization`.
    bool simulatePlatform = false;
    KVSpecialBuildPlatform specialization = KVSpecialBuildPlatform::Default;
    std::string buildDate;
    std::string buildDateSorted;
    /// Shown only in the debug configuration.
    std::vector<Engine::Ref<Engine::Node>> debugObjects;

    static RuntimePlatform Platform();
    /// The game never runs inside a device simulator, or with a remote device for its input.
    static constexpr bool SimulatorOrRemoteConnected() { return false; }

    /// When this build was made: "2024-05-01 10:00", in UTC.
    static std::string BuildTimeText();
    /// "1.2.3".
    static std::string Version();

    virtual void ApplyConfig();
};

} // namespace KVCommon
