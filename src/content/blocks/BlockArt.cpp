#include "content/blocks/BlockArt.h"

#include "engine/core/Paths.h"
#include "engine/formats/Files.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "world/materials/MeshBlock.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

using namespace Engine;

namespace Brickvale {
namespace {

constexpr int kTilesPerSide = MeshBlock::kAtlasTiles;
constexpr int kTileCount = kTilesPerSide * kTilesPerSide;

template <class Map>
const auto& Lookup(const Map& map, std::string_view name, std::string_view what) {
    const auto entry = map.find(name);
    if (entry == map.end()) {
        throw DataError(fmt::format("There is no {} named \"{}\"", what, name));
    }
    return entry->second;
}

} // namespace

BlockArt::BlockArt() : mAtlas(LoadImage(AssetPath("atlas/blocks.png"))) {
    const auto rows = nlohmann::json::parse(ReadTextFile(AssetPath("catalogue/tiles.json")));
    for (int row = 0; row < std::ssize(rows); ++row) {
        for (int column = 0; column < std::ssize(rows[row]); ++column) {
            mTiles.emplace(rows[row][column].get<std::string>(), ToFloat(Vector2Int(column, row)));
        }
    }
    CreateMaterials();
}

Vector2 BlockArt::Tile(std::string_view name) const {
    return Lookup(mTiles, name, "tile");
}

const std::shared_ptr<Material>& BlockArt::MaterialNamed(std::string_view name) const {
    return Lookup(mMaterials, name, "block material");
}

Image BlockArt::TilePicture(Vector2 tile) const {
    const int side = mAtlas.Width() / kTilesPerSide;
    const Vector2 fromBottom = MeshBlock::SwapTexY(tile);
    return mAtlas.Cropped(RoundToInt(fromBottom.x) * side, RoundToInt(fromBottom.y) * side, side, side);
}

Color BlockArt::MeanColor(Vector2 tile) const {
    return ToColor(TilePicture(tile).Resized(1, 1).At(0, 0)).WithAlpha(1);
}

void BlockArt::CreateMaterials() {
    // As the layers of an array texture, tiles cannot bleed into each other at any mip level.
    const int side = mAtlas.Width() / kTilesPerSide;
    Image strip(side, side * kTileCount);
    for (int tile = 0; tile < kTileCount; ++tile) {
        strip.Paste(TilePicture(ToFloat(Vector2Int(tile % kTilesPerSide, tile / kTilesPerSide))), 0, tile * side);
    }
    // Repeating, since the far land joins faces that look alike into rectangles across which their tile repeats.
    const TextureSettings settings{.filter = TextureFilter::Crisp,
                                   .wrap = TextureWrap::Repeat,
                                   .mipLevels = TextureSettings::kAllMipLevels,
                                   .layers = kTileCount};
    const auto tiles = Texture::WriteOnly(strip, settings);

    const auto add = [&](const std::string& name) -> Material& {
        Material& material = *(mMaterials[name] = Material::Create("Block"));
        material.name = name;
        material.SetTexture("_Tiles", tiles);
        material.SetKeyword("_USECLIPRANGE", true);
        return material;
    };
    // A queue each, so that the chunks' draws of one material follow each other and go to the driver as one call:
    // sorted by distance alone, leaves and plants would take turns chunk by chunk.
    int cutOutQueue = RenderQueue::kCutout;
    const auto addCutOut = [&](const std::string& name, CullMode cull) {
        Material& material = add(name);
        material.SetKeyword("ALPHA_TEST", true);
        material.renderQueue = cutOutQueue++;
        material.cull = cull;
    };
    const auto addDrifting = [&](const std::string& name, Vector2 tilesPerSecond) -> Material& {
        Material& material = add(name);
        material.MakeTransparent();
        material.cull = CullMode::None;
        material.SetVector("_Drift", {tilesPerSecond.x, tilesPerSecond.y, 0, 0});
        return material;
    };

    add("opaque");
    addCutOut("leaves", CullMode::Back);
    addCutOut("cutout", CullMode::Back);
    addCutOut("sheet", CullMode::None);
    add("glass").MakeTransparent();
    addDrifting("water", {0.05f, 0.025f}).SetKeyword("WATER", true);
    addDrifting("updraught", {0, -1});
}

} // namespace Brickvale
