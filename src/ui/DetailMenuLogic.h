#pragma once

#include "engine/core/Node.h"
#include "storage/BrickvaleNGProject.h"

#include <string>

namespace Engine {
class TextLabel;
}

namespace Brickvale {

class KVButtonLogic;
class WorldMenuLogic;

/// The panel "DetailMenu": the name, seed and terrain generator of a new or an existing world.
class DetailMenuLogic final : public Engine::Component {
public:
    /// Their child labels "WorldName", "Seed", "GameMode" and "TerrainGenMode" hold the values being edited.
    Engine::Ref<KVButtonLogic> wNameButton;
    Engine::Ref<KVButtonLogic> wSeedButton;
    Engine::Ref<KVButtonLogic> wGameModeButton;
    Engine::Ref<KVButtonLogic> wTerrainGenButton;
    /// Says what kind of land the chosen generator makes.
    Engine::Ref<Engine::TextLabel> terrainDescription;
    Engine::Ref<WorldMenuLogic> worldMenu;

    /// A project whose `worldNameTemp` is empty stands for a world that is still to be created.
    void SetupFromProject(const std::string& fileName, BrickvaleNGProject project);

    void RenameWorld();
    void ChangeSeed();
    void ToggleTerrainGen();
    /// Creates, renames or rewrites the world and goes back. After a failure the panel stays, behind the message.
    void OK();
    void Cancel();

    /// Moves a world's files over those of any world of the new name. The old ones go only once the new ones are whole.
    /// A failure is shown in the message box and gives false.
    static bool RenameWorld(const std::string& worldName, const std::string& newWorldName);

private:
    Engine::TextLabel& NameLabel() const;
    Engine::TextLabel& SeedLabel() const;
    void SetTerrainGen(int generator);
    void Store(const std::string& name, int seed);

    BrickvaleNGProject mProject;
    /// Numbered as `TerrainGenerationType`.
    int mTerrainGen = 0;
};

} // namespace Brickvale
