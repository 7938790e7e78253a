/*
 * Supplies a clone of the alternative icon mesh as the tool's object, or null when none is set.
 */
#include "blocks/BlockAction.h"

#include "engine/core/Node.h"

using namespace Engine;

namespace Brickvale {

Node* BlockAction::CreateGameObject() const {
    return alternativeIconMesh ? &CloneAlternativeIconMesh() : nullptr;
}

} // namespace Brickvale
