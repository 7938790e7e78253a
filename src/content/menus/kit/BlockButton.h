#pragma once

namespace Engine {
class Node;
}

namespace Brickvale {
class MaterialButtonLogic;
}

/// The pieces that the material picker and the quick bar share. Their unit is the edge of the block that is shown.
namespace Brickvale::Kit {

/// Makes `node` a button that shows a block, for a grid whose cells are `spacing` wide.
MaterialButtonLogic& MakeBlockButton(Engine::Node& node, float spacing);

/// An inactive plate in the accent colour, a little less than one unit wide, for the owner to scale.
Engine::Node& AddSelectionMark(Engine::Node& parent);

/// Inactive, and waiting to be played.
Engine::Node& AddSelectionSparkles(Engine::Node& parent);

/// On a screen, presses the models below `node` almost flat, so that those at its edge look like those in the middle.
/// In VR they keep their depth, and `node` comes forward by `liftInVR` metres.
void FlattenOnScreen(Engine::Node& node, float liftInVR = 0);

} // namespace Brickvale::Kit
