/*
 * Works out one sentence from the network manager's present state and the figures in the scene,
 * and draws it on each GUI pass. Nothing is kept between passes, so the line follows joins and
 * departures without listening for any event.
 */
#include "tools/SessionStatusLine.h"

#include "engine/core/Scene.h"
#include "engine/network/NetworkIdentity.h"
#include "engine/network/NetworkManager.h"
#include "session/BlockPlayerModelMotor.h"
#include "tools/StatusBand.h"

#include <fmt/format.h>

namespace Brickvale {

using namespace Engine;

std::string SessionStatusLine::Text() const {
    if (!manager || !manager->IsNetworkActive()) {
        return "Not in a session any more; the log says why";
    }
    size_t figures = 0;
    for (const BlockPlayerModelMotor* figure : GetScene().FindComponents<BlockPlayerModelMotor>()) {
        figures += figure->IsSpawned() ? 1 : 0;
    }
    // The server is answered before the client is looked at, so the hosting text does not depend
    // on a local player.
    if (manager->IsServer()) {
        return fmt::format("Hosting: {} figures in the session", figures);
    }
    // A connection counts once the host has let this peer's figure in: one with another key never does.
    if (manager->Client().LocalPlayer() == nullptr) {
        return fmt::format("Joining {} ...", host);
    }
    return fmt::format("Joined {}: {} figures in the session", host, figures);
}

void SessionStatusLine::OnGui() {
    const std::string lines[] = {Text()};
    DrawStatusBand(lines);
}

} // namespace Brickvale
