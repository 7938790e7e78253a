#pragma once

#include "content/blocks/ShapeBuilder.h"

namespace Brickvale {

class BlockArt;

/// The shapes of the catalogue. Each is modelled once, in one pose, and the block types turn it: what has a front is
/// modelled for a builder who looks along +z, a corner towards +x and +z, and a circuit block on the floor.
namespace BlockShapes {

enum class Step { Straight, OuterCorner, InnerCorner };
enum class FenceStyle { Rails, Wall, Pane };

ShapeBuilder Cube(float sway = 0);
ShapeBuilder WaterSurface();
ShapeBuilder Updraught();
ShapeBuilder Plant();
ShapeBuilder Slab(bool upsideDown);
ShapeBuilder Stairs(Step step, bool upsideDown);
ShapeBuilder Slope(Step step, bool upsideDown);
ShapeBuilder Wedge();
ShapeBuilder DoorLeaf(bool open, bool hingedRight);
/// `links` and `walls` are the variant bits of `Fence` and `Decal`.
ShapeBuilder FencePost(FenceStyle style, uint32_t links);
ShapeBuilder WallDecal(uint32_t walls);
ShapeBuilder CeilingDecal();
ShapeBuilder Table();
ShapeBuilder Chair();

/// These carry their own tiles.
ShapeBuilder Torch(const BlockArt& art, bool onWall);
ShapeBuilder Switch(const BlockArt& art, bool on);
ShapeBuilder Bulb(const BlockArt& art, bool on);
ShapeBuilder Sensor(const BlockArt& art);

/// Adds the 36 named pieces of wire to `parent`.
void AddWirePieces(const BlockArt& art, Engine::Node& parent);

/// Takes what is modelled on the floor to a side of `CircuitSides`.
Engine::Quaternion FloorTo(int side);

} // namespace BlockShapes
} // namespace Brickvale
