#pragma once

#include "engine/core/Deployment.h"

namespace Engine {
class Application;
}

namespace Brickvale {

struct GameSetup;

/// How the scene of figures takes part in a session.
struct AvatarsSession {
    enum class Role { Offline, Host, Guest };

    Role role = Role::Offline;
    /// A guest's host.
    Engine::HostAndPort host;

    /// `-host`, or `-join ADDRESS[:PORT]` with the deployment's port by default. Throws `Engine::DataError` for
    /// both at once or a `-join` without an address.
    static AvatarsSession FromCommandLine(const Engine::Deployment& deployment);
};

/// A flat world with a course of steps, walls, a pit, a tunnel and a pool, and a figure that walks it on the block
/// character controller: WASD or the left stick, the mouse or the right stick, space or the south button to jump.
/// In a session, hosted at the deployment's port, each peer walks a figure of its own, which the others see turn its
/// head where its owner looks; the second one starts facing the first.
void BuildAvatarsScene(Engine::Application& app, const GameSetup& setup);
void BuildAvatarsScene(Engine::Application& app, const GameSetup& setup, const AvatarsSession& session);

} // namespace Brickvale
