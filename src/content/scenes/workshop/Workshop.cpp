#include "content/scenes/workshop/Workshop.h"

#include <vector>

namespace Brickvale {

std::span<const WorkshopScene> WorkshopScenes() {
    // One entry a scene, in the order in which they are listed.
    static const std::vector<WorkshopScene> kScenes = {};
    return kScenes;
}

} // namespace Brickvale
