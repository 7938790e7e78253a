#pragma once

#include "engine/core/Node.h"

namespace Brickvale {

class PlayerAnimator;

/// Makes the node a toy builder in a hard hat, 1.8 high, standing on its origin and facing forward.
PlayerAnimator& BuildAvatar(Engine::Node& node);

/// The builder's head behind a pair of goggles, with its eyes at the origin.
void BuildAvatarHeadset(Engine::Node& node);

} // namespace Brickvale
