/*
 * Holds the table that ties each workshop scene's name and summary to the function that builds it.
 * A caller looks a name up in the returned span, or lists the entries, and calls `build` with a
 * new application. The scenes themselves are written in the files whose headers are included here.
 */
#include "content/scenes/workshop/Workshop.h"

#include "content/scenes/workshop/AvatarsScene.h"
#include "content/scenes/workshop/DevToolScenes.h"
#include "content/scenes/workshop/LegacyTerrainScene.h"
#include "content/scenes/workshop/OlderSky.h"
#include "content/scenes/workshop/PathScenes.h"
#include "content/scenes/workshop/TerrainBuildScene.h"
#include "content/scenes/workshop/ToolsIoScenes.h"

#include <vector>

namespace Brickvale {

// The table is filled on the first call and lives until the program ends; later calls return the
// same entries. A new scene needs a builder with the signature of `WorkshopScene::build` and a
// name that no other entry has, as the name is what tells the entries apart.
std::span<const WorkshopScene> WorkshopScenes() {
    // One entry a scene, in the order in which they are listed.
    static const std::vector<WorkshopScene> kScenes = {
        {"terrain-build",
         "Builds the land round a camera at once: -mode workers, staged or sequential; -override tints what those "
         "modes show",
         BuildTerrainBuildScene},
        {"caves", "Flies over and through land with overhangs and caves, which no world offers", BuildCaveTerrainScene},
        {"console", "The game, with its log on the screen", BuildConsoleScene},
        {"measure", "Stopwatches, counters and values; click to time the pauses", BuildMeasureScene},
        {"gizmos", "Shapes that turn red where they meet, and a mesh's normals and tangents", BuildGizmoScene},
        {"motion", "Movers, a field of 10,000 copies, and an input probe; arrow keys pulse the red block",
         BuildMotionScene},
        {"renderbench", "A new world drawn into a large target, at up to 240 frames a second", BuildRenderBenchScene},
        {"fillbench", "The same through 50 translucent quads, with the terrain off", BuildFillBenchScene},
        {"avatars", "Figures that walk the blocks on their own controllers", BuildAvatarsScene},
        {"collada", "Writes the loaded chunks' meshes to COLLADA files in the data folder", BuildColladaScene},
        {"quicksync", "Mirrors a folder to another one, or to a peer over TCP", BuildQuickSyncScene},
        {"gallery", "The game, with a window over it that tries the gallery client's requests", BuildGalleryScene},
        {"older-sky", "The older sky and fog, the camera effects and an extruded flower", BuildOlderSky},
        {"legacy-terrain",
         "Flies over the first-generation column terrain: -generator basic, extended, flat or continental",
         BuildLegacyTerrainScene},
        {"paths", "Path searches over the first-generation terrain, and a navigation graph (F8)", BuildPathsScene},
        {"terrain-probes", "The game with probes of its rays, build marker and cells (F6, F7)",
         BuildTerrainProbesScene},
    };
    // The span owns nothing and points into the vector, which therefore has to be static: a local
    // one would be gone on return.
    return kScenes;
}

} // namespace Brickvale
