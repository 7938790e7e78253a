/*
 * Answers which platform the game should act as, reads the build's time and version from asset
 * files, and switches debug objects to fit the configuration.
 */
#include "foundation/ApplicationSettings.h"

#include "engine/core/Paths.h"
#include "engine/core/Text.h"
#include "engine/formats/Files.h"

namespace KVCommon {

using namespace Engine;

RuntimePlatform ApplicationSettings::Platform() {
    const ApplicationSettings* settings = Instance();
    if (!settings || !settings->simulatePlatform) {
        return RuntimePlatform::Linux;
    }
    switch (settings->specialization) {
    case KVSpecialBuildPlatform::WiiU:
        return RuntimePlatform::WiiU;
    case KVSpecialBuildPlatform::PS4:
        return RuntimePlatform::PS4;
    // Default and the specializations without a case of their own, such as Steam or Switch, count
    // as Windows.
    default:
        return RuntimePlatform::Windows;
    }
}

std::string ApplicationSettings::BuildTimeText() {
    return std::string(Text::Trim(ReadTextFile(AssetPath("app_build_time"))));
}

std::string ApplicationSettings::Version() {
    return std::string(Text::Trim(ReadTextFile(AssetPath("app_version"))));
}

// Changing currentConfig does not touch the objects until this runs.
void ApplicationSettings::ApplyConfig() {
    for (Node* object : debugObjects) {
        if (object) {
            object->SetActive(currentConfig == ConfigState::Debug);
        }
    }
}

} // namespace KVCommon
