#pragma once

#include "content/scenes/GameScene.h"
#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "session/PlayerLogic.h"
#include "support/LogCapture.h"
#include "world/terrain/ChunkTerrain.h"

#include <gtest/gtest.h>

namespace Testing {

/// The real game, stepped frame by frame, by default without a window. It can be quit and launched again on the same
/// data folder. A step that never comes about throws, which ends the test.
class GameTest : public testing::Test {
protected:
    /// The y of the grass in a flat world. A player stands one above it.
    static int FlatGroundLevel();

    LogCapture log;
    /// What the next `Launch` uses.
    Brickvale::GameSetup setup;
    std::vector<std::string> arguments;
    float frameSeconds = 1.0f / 60.0f;

    GameTest();

    /// Quits a game that is running, starts a new one and steps its first frames.
    void Launch();
    void Quit() { mApp.reset(); }

    static Brickvale::GameLogic& Hub() { return *Brickvale::GameLogic::Instance(); }
    static Brickvale::ChunkTerrain& Terrain() { return *Hub().terrain; }
    static Brickvale::PlayerLogic& Player() { return *Hub().mainPlayerLogic; }
    static Engine::Input& Controls() { return Engine::GetDevice<Engine::Input>(); }

    void Step(int frames = 1);
    void StepSeconds(float seconds);
    /// Steps until `done` holds; false if it does not within `maxFrames`.
    [[nodiscard]] bool StepUntil(const std::function<bool()>& done, int maxFrames = 3600);

    /// Writes a new world's files.
    static void CreateWorld(const std::string& name,
                            Brickvale::TerrainGenerationType generator = Brickvale::TerrainGenerationType::TG_FlatLand,
                            int32_t seed = 1);
    /// Loads a world, by way of the player lobby if there is no player yet, and steps until the player stands in it.
    void EnterWorld(const std::string& name);
    /// Launches the game, and enters a new flat world called "Test".
    void LaunchIntoFlatWorld();
    /// Puts the player there, flying, with the land around loaded.
    void FlyTo(Engine::Vector3 position);

    /// Presses and releases, over two frames.
    void Tap(Engine::Key key);
    void Click(Engine::MouseButton button);

    /// The text of the message box; empty while it is closed.
    static std::string OpenMessage();
    /// Presses OK in the message box, which must be open.
    void Confirm();

private:
    std::optional<Engine::Application> mApp;
};

} // namespace Testing
