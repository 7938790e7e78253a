/*
 * Writes the sound files listed in the audio catalogue into the folder given as the only argument.
 * All recipes are first gathered into one map by name; the items are then made in parallel, and
 * the threads only read that map. An exception that reaches `main` is logged and becomes a failing
 * exit status.
 */
#include "assetgen/sounds/Recipes.h"
#include "engine/audio/AudioItem.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/ParallelFor.h"
#include "engine/core/Paths.h"

#include <cstdlib>

using namespace Engine;
using namespace Brickvale::SoundGen;

namespace {

/// Makes every file that the catalogue of audio items names.
void Generate(const std::filesystem::path& folder) {
    Recipes recipes = EffectRecipes();
    // `merge` keeps the entry already there, so on a duplicate name the effect wins.
    recipes.merge(AmbienceRecipes());
    recipes.merge(MusicRecipes());

    const std::vector<AudioItem> items = ReadAudioCatalogue(AssetPath("audio/items.json"));
    ParallelFor(items.size(), [&](size_t index) {
        const AudioItem& item = items[index];
        if (!recipes.contains(item.name)) {
            throw DataError(fmt::format("There is no recipe for the sound \"{}\".", item.name));
        }
        // A fixed seed for each item keeps its sound independent of thread order. The generator
        // runs on from file to file, so each take draws other numbers.
        Random random(1);
        for (const std::string& file : item.files) {
            recipes.at(item.name)(random).Save(folder / file);
        }
    });
}

} // namespace

int main(int argumentCount, char** arguments) {
    if (argumentCount != 2) {
        Log::Error("Usage: generate_sounds FOLDER");
        return EXIT_FAILURE;
    }
    try {
        Generate(arguments[1]);
        return EXIT_SUCCESS;
    } catch (const std::exception& error) {
        Log::Error("{}", error.what());
        return EXIT_FAILURE;
    }
}
