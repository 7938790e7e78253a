/*
 * Rewrites both labels on every late update and keeps no state between calls.
 */
#include "ui/StatusUILogic.h"

#include "engine/core/Node.h"
#include "engine/text/TextLabel.h"
#include "presentation/KVEnvironment.h"
#include "session/GameLogic.h"
#include "session/PlayerLogic.h"

using namespace Engine;

namespace Brickvale {

void StatusUILogic::OnLateUpdate() {
    constexpr int kMinutesPerHour = 60;
    constexpr double kMinutesPerDay = 24 * kMinutesPerHour;
    const KVEnvironment& sky = *KVEnvironment::Instance();
    // Scales the elapsed share of the day to 1440 minutes: with a dayLength of 1200, a timeOfDay
    // of 300 gives 360, shown as 06:00.
    const int minutes = TruncateToInt(sky.timeOfDay * kMinutesPerDay / sky.dayLength);
    clockText->text = fmt::format("{:02}:{:02}", minutes / kMinutesPerHour, minutes % kMinutesPerHour);

    const GameLogic& hub = *GameLogic::Instance();
    // Without a main player, the camera proxy supplies the position.
    const Vector3 position = (hub.mainPlayerLogic ? hub.mainPlayerLogic->GetNode() : *hub.cameraProxy).Position();
    coordText->text = fmt::format("{}/{}", TruncateToInt(position.x), TruncateToInt(position.z));
}

} // namespace Brickvale
