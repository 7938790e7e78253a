#pragma once

#include "assetgen/atlas/Tile.h"

namespace AtlasGen {

void PaintGround(TileSet& tiles);
void PaintPlants(TileSet& tiles);
void PaintMasonry(TileSet& tiles);
void PaintWoodwork(TileSet& tiles);
void PaintFurnishings(TileSet& tiles);
void PaintDevices(TileSet& tiles);

/// How `Stones` lays its stones.
struct StoneStyle {
    /// Stones along one edge of the tile.
    int count = 4;
    /// The width of the joints in pixels, and how many steps darker they are.
    float joint = 1;
    float jointShade = -3;
    /// How far the stones' tones and their rims stray from the paint, in steps.
    float variety = 1;
    float relief = 1.2f;
    uint32_t seed = 1;
};

/// Irregular stones that fit each other.
Tile Stones(const Paint& paint, const StoneStyle& style);

/// Patches of moss over `ground`.
Tile Mossy(Tile ground);

/// Four level boards with grain, joints and nails.
Tile Planks(const Paint& wood, float grain = 1);

/// A sheet of metal with a rivet in each corner.
Tile MetalPlate(const Paint& metal);

} // namespace AtlasGen
