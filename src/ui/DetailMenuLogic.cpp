/*
 * Edits a world in a working copy, made up of the labels and `mTerrainGen`, while `mProject` keeps
 * the state last stored. `SetupFromProject` has to come first, as it fills both. The buttons
 * change only the working copy. `OK` compares it with `mProject`, checks it and hands it to
 * `Store`, directly or through the overwrite check. `Store` moves the files of an existing world
 * before it writes the project, and leaves the panel only on success.
 */
#include "ui/DetailMenuLogic.h"

#include "engine/core/Text.h"
#include "engine/text/Localization.h"
#include "engine/text/TextLabel.h"
#include "session/GameLogic.h"
#include "session/WorldFiles.h"
#include "storage/ApplicationStorage.h"
#include "ui/BrickvaleMenuLogic.h"
#include "ui/KVButtonLogic.h"
#include "ui/MessageBox.h"
#include "ui/TextContentType.h"
#include "ui/WorldMenuLogic.h"

#include <array>
#include <filesystem>

using namespace Engine;
using namespace KVCommon;

namespace Brickvale {
namespace {

// `next` is what a press of the generator button switches to. The presses cycle through TG_Biome,
// TG_FlatLand and TG_Extended. TG_Basic and TG_Continental lead into that cycle, but no entry
// leads back to them.
struct Generator {
    const char* name;
    const char* descriptionKey;
    TerrainGenerationType next;
};

/// In the order of `TerrainGenerationType`.
constexpr std::array<Generator, 5> kGenerators = {{
    {"TG_Basic", "TERRAIN_CLASSIC", TerrainGenerationType::TG_Biome},
    {"TG_Extended", "TERRAIN_CLASSIC", TerrainGenerationType::TG_Biome},
    {"TG_FlatLand", "TERRAIN_FLAT", TerrainGenerationType::TG_Extended},
    {"TG_Continental", "TERRAIN_BIOMES", TerrainGenerationType::TG_Biome},
    {"TG_Biome", "TERRAIN_BIOMES", TerrainGenerationType::TG_FlatLand},
}};
// Used for an index outside the table. Without a name the label shows the bare number, such as 7,
// and the next press moves on to TG_Biome.
constexpr Generator kUnknownGenerator{nullptr, "TERRAIN_BIOMES", TerrainGenerationType::TG_Biome};

const Generator& GeneratorAt(int index) {
    return index >= 0 && index < std::ssize(kGenerators) ? kGenerators[static_cast<size_t>(index)] : kUnknownGenerator;
}

GameLogic& Hub() {
    return *GameLogic::Instance();
}

// Both the child and its label must exist, since neither pointer is checked.
TextLabel& LabelOf(const KVButtonLogic& entry, std::string_view name) {
    return *entry.GetNode().Find(name)->GetComponent<TextLabel>();
}

// All reads and writes come before the single commit, and the deletes come last, so an exception
// before the commit leaves the old files untouched.
void MoveFiles(const WorldFiles& from, const WorldFiles& to) {
    const bool hasThumbnail = ApplicationStorage::ExistsFile(from.thumbnail);
    FileReplacement copies;
    ApplicationStorage::WriteAllBytes(copies, to.terrain, ApplicationStorage::ReadAllBytes(from.terrain));
    ApplicationStorage::WriteAllBytes(copies, to.info, ApplicationStorage::ReadAllBytes(from.info));
    if (hasThumbnail) {
        ApplicationStorage::WriteAllBytes(copies, to.thumbnail, ApplicationStorage::ReadAllBytes(from.thumbnail));
    }
    copies.Commit();

    // Where the file system ignores case, both names may be one file, which now is the only copy.
    if (std::error_code unused; std::filesystem::equivalent(from.info, to.info, unused)) {
        return;
    }

    // If the moved world has no thumbnail, the one under the new name is removed instead.
    // Otherwise the picture of an overwritten world would stay with the moved one.
    for (const std::string& path : {from.info, from.terrain, hasThumbnail ? from.thumbnail : to.thumbnail}) {
        if (!ApplicationStorage::DeleteFile(path)) {
            throw SystemError("Could not remove " + path);
        }
    }
}

} // namespace

void DetailMenuLogic::SetupFromProject(const std::string& fileName, BrickvaleNGProject project) {
    mProject = std::move(project);
    // `project` has been moved from, so the values have to be read from `mProject` from here on.
    NameLabel().text = fileName;
    SeedLabel().text = std::to_string(mProject.terrainSeed);
    LabelOf(*wGameModeButton, "GameMode").text = GameModeText(mProject);
    SetTerrainGen(mProject.terrainGeneratorIndex);
    wNameButton->SetAvailable(true);
    wSeedButton->SetAvailable(true);
    wGameModeButton->SetAvailable(false);
}

// Changes only the label; the files move in `Store`. A name that is no safe file name brings up a
// message and leaves the label as it was.
void DetailMenuLogic::RenameWorld() {
    Log::Info("Rename World");
    const auto takeName = [this] {
        if (ApplicationStorage::IsSafeFileName(Hub().inputText)) {
            NameLabel().text = Hub().inputText;
        } else {
            Log::Error("Worldname NULL or Empty. World not created");
            Hub().menuLogic->msgBox->Show(Localization::Get("ERROR_WORLDNAME"));
        }
    };
    Hub().OpenKeyboardInput(takeName, TextContentType::Alphanumeric, NameLabel().text);
}

// The text goes into the label unchecked, and `OK` refuses it if it does not parse as a 32-bit
// number.
void DetailMenuLogic::ChangeSeed() {
    Log::Info("Change Seed");
    Hub().OpenKeyboardInput([this] { SeedLabel().text = Hub().inputText; }, TextContentType::IntegerNumber,
                            SeedLabel().text);
}

void DetailMenuLogic::ToggleTerrainGen() {
    Log::Info("ToggleTerrainGen");
    SetTerrainGen(static_cast<int>(GeneratorAt(mTerrainGen).next));
}

void DetailMenuLogic::OK() {
    Log::Info("OK DETAILS");
    const std::string name = NameLabel().text;
    // A world still to be created has an empty `worldNameTemp`, so any name in the label differs
    // from it and the early return below is not taken.
    const bool sameName = name == mProject.worldNameTemp;
    // The seeds are compared as text, so a leading zero already counts as a change.
    if (sameName && SeedLabel().text == std::to_string(mProject.terrainSeed) &&
        mTerrainGen == mProject.terrainGeneratorIndex) {
        Hub().menuLogic->GoBack();
        return;
    }

    const std::optional<int32_t> seed = Text::Parse<int32_t>(SeedLabel().text);
    if (!seed) {
        Hub().menuLogic->msgBox->Show(Localization::Get("ERROR_INVALIDSEED"));
        return;
    }
    // The running game keeps its own seed and generator, and its next save would write them back.
    const bool isRunningWorld = !mProject.worldNameTemp.empty() && mProject.worldNameTemp == Hub().info.worldNameTemp;
    // A new name alone is let through for the running world, because `RenameWorld` also updates
    // the name it saves under.
    if (isRunningWorld && (*seed != mProject.terrainSeed || mTerrainGen != mProject.terrainGeneratorIndex)) {
        Hub().menuLogic->msgBox->Show(Localization::Get("ERROR_RUNNINGWORLD"));
        return;
    }
    Log::Info("Save to slot : {}", name);
    // With the same name the files are the world's own, so there is nothing to ask about
    // overwriting.
    if (sameName) {
        Store(name, *seed);
    } else {
        // `name` and `seed` are captured by value, so the callback does not depend on the locals
        // of `OK` should it run after the return.
        Hub().CheckWorldOverwrite(name, [this, name, seed] { Store(name, *seed); });
    }
}

void DetailMenuLogic::Cancel() {
    Log::Info("Cancel DETAILS");
    Hub().menuLogic->GoBack();
}

bool DetailMenuLogic::RenameWorld(const std::string& worldName, const std::string& newWorldName) {
    try {
        // Equal names skip the move and count as success, which lets `Store` call this even when
        // only the seed or generator changed.
        if (worldName != newWorldName) {
            // Its next save would wipe out the world that was moved there.
            if (newWorldName == Hub().info.worldNameTemp) {
                // Thrown inside the `try`, so that this refusal is logged and shown like any
                // failed move.
                throw DataError(fmt::format("'{}' is the world that is being played", newWorldName));
            }
            MoveFiles(WorldFiles::Of(worldName), WorldFiles::Of(newWorldName));
        }
    } catch (const std::exception&) {
        Log::CurrentException("Rename");
        Hub().menuLogic->msgBox->Show(
            fmt::format("Couldn't rename '{}' to '{}'. Maybe access is denied? Try to save to a new file", worldName,
                        newWorldName));
        return false;
    }

    // The running world goes on saving to its files, wherever they are now.
    if (Hub().info.worldNameTemp == worldName) {
        Hub().info.worldNameTemp = newWorldName;
    }
    return true;
}

TextLabel& DetailMenuLogic::NameLabel() const {
    return LabelOf(*wNameButton, "WorldName");
}

TextLabel& DetailMenuLogic::SeedLabel() const {
    return LabelOf(*wSeedButton, "Seed");
}

void DetailMenuLogic::SetTerrainGen(int generator) {
    mTerrainGen = generator;
    const Generator& known = GeneratorAt(generator);
    LabelOf(*wTerrainGenButton, "TerrainGenMode").text = known.name ? known.name : std::to_string(generator);
    terrainDescription->text = Localization::Get(known.descriptionKey);
}

/// `mProject` takes over only what has reached the disk, so that OK can be tried again after a failure.
void DetailMenuLogic::Store(const std::string& name, int seed) {
    const bool isNew = mProject.worldNameTemp.empty();
    if (!isNew) {
        if (!RenameWorld(mProject.worldNameTemp, name)) {
            return;
        }
        // Taken over at once, since the files have moved even if the save below fails. Say A
        // becomes B and the seed goes from 5 to 9: after a failed save `mProject` holds B and 5,
        // so the next `OK` finds the same name with a changed seed and only saves again.
        mProject.worldNameTemp = name;
    }

    // Edits a copy, because `mProject` must go on matching the disk until the write has succeeded.
    BrickvaleNGProject edited = mProject;
    edited.worldNameTemp = name;
    edited.terrainSeed = seed;
    edited.terrainGeneratorIndex = mTerrainGen;
    if (isNew ? Hub().CreateNew(name, &edited) : Hub().SaveProjectOnly(name, edited, true)) {
        mProject = std::move(edited);
        Hub().menuLogic->GoBack();
        worldMenu->SelectWorld(name);
    }
}

} // namespace Brickvale
