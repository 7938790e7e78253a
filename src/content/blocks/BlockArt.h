#pragma once

#include "engine/formats/Image.h"
#include "engine/math/Color.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Engine {
class Material;
} // namespace Engine

namespace Brickvale {

/// The tiles and render materials that blocks and their models share. Look-ups throw `DataError` for an unknown name.
class BlockArt {
public:
    /// Loads the atlas and its layout from the assets.
    BlockArt();

    /// The column, and the row from the top.
    Engine::Vector2 Tile(std::string_view name) const;
    Engine::Image TilePicture(Engine::Vector2 tile) const;
    Engine::Color MeanColor(Engine::Vector2 tile) const;

    /// "opaque", "leaves", "cutout", "sheet" (a two-sided cut-out), "glass", "water" or "updraught".
    const std::shared_ptr<Engine::Material>& MaterialNamed(std::string_view name) const;

private:
    void CreateMaterials();

    Engine::Image mAtlas;
    std::map<std::string, Engine::Vector2, std::less<>> mTiles;
    std::map<std::string, std::shared_ptr<Engine::Material>, std::less<>> mMaterials;
};

} // namespace Brickvale
