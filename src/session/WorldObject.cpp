/*
 * Empties the terrain first, then destroys the whole node of each marked object.
 */
#include "session/WorldObject.h"

#include "engine/core/Scene.h"
#include "world/terrain/ChunkTerrain.h"

using namespace Engine;

namespace Brickvale {

void ClearWorld(ChunkTerrain& terrain) {
    terrain.Clear();
    // Inactive objects count too, or hidden ones would survive.
    for (const WorldObject* object : Scene::Current().FindComponents<WorldObject>(Inactive::Include)) {
        object->GetNode().DestroyNow();
    }
}

} // namespace Brickvale
