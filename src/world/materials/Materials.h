#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"
#include "engine/math/Color.h"
#include "world/materials/BlockBase.h"
#include "world/materials/BlockTable.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Engine {
class Camera;
class Light;
} // namespace Engine

namespace KVCommon {
struct BinaryDataContainer;
} // namespace KVCommon

namespace Brickvale {

class LightProbe;

/// The database of block types, compiled from the block objects below its node.
/// Main thread only; once compiled, its tables may be read from any thread until the next `Compile` or `Clear`.
class Materials final : public Engine::Singleton<Materials> {
public:
    using MaterialList = std::vector<std::shared_ptr<Engine::Material>>;

    /// The cheaper materials that stand in for `LOD0` further away.
    struct MaterialLODs {
        std::shared_ptr<Engine::Material> LOD0;
        MaterialList lodLevels;
    };

    static constexpr uint32_t MAXMATERIALS = BlockTable::kSize;
    static constexpr size_t kPaletteSize = 256;
    /// The entries of the palette that are not plain white padding.
    static constexpr uint32_t kInkCount = 16;

    Engine::Event<> MaterialsReady;

    /// Editor-only types are offered and drawn.
    bool EditorMode = true;
    bool autoCompile = true;
    /// Without it, every type is drawn with the first material.
    bool supportMultiMaterial = true;

    /// Draws all icons while compiling. Without it each is drawn when `IconOf` first asks for it.
    bool renderIcons = true;
    int iconSize = 128;
    /// The block light of icons and previews.
    float iconAmbient = 0.5f;
    Engine::Ref<Engine::Camera> iconCam;
    Engine::Ref<Engine::Light> iconLight;

    std::shared_ptr<Engine::Material> mainPreviewMaterial;
    std::vector<MaterialLODs> materialLODs;

    /// A geometry cache that these very block objects have written.
    std::shared_ptr<const KVCommon::BinaryDataContainer> serializedMaterials;
    /// The cache while compiling. A writable stream that is set before `Compile` receives a new one.
    std::shared_ptr<Engine::Stream> stream;

    /// Filled by `Compile`.
    BlockTable blockTypes;
    MaterialList blockMaterials;
    std::vector<Engine::Color> inkColors;
    std::shared_ptr<Engine::Texture> colorPalette;
    /// Sorted by category, id and variant.
    std::vector<uint32_t> selectableIDs;
    std::vector<uint32_t> generatorIDs;
    /// The light probes of each source mesh.
    std::unordered_map<const Engine::Node*, std::vector<const LightProbe*>> mLPC;

    /// The index steps to the six neighbours of a cell in a first-generation chunk.
    static constexpr std::array<int, 6> neighbourOffsets{-66, 66, -1188, 1188, -1, 1};

    /// Holds one inactive model for each selectable value, named after it.
    Engine::Ref<Engine::Node> instancedBlocks;

    bool Compiled() const { return mCompiled; }
    void Compile();
    void Clear();
    void CreateMaterialPrototypes();

    /// The type of a block value or of a whole cell; that of 255 for a number without one.
    BlockBase& TypeOf(uint32_t cell) const { return blockTypes[cell]; }

    int MaterialCount() const { return static_cast<int>(blockMaterials.size()); }
    /// The block material whose draw takes this one's faces in a far mesh: its first stand-in where that is a block
    /// material too, else the material itself. Safe on any thread while the materials are not compiled anew.
    int StandInIndex(int materialIndex) const;

    /// The registered material that draws `origMat`. Throws `std::out_of_range` for one that no type uses.
    const std::shared_ptr<Engine::Material>&
    GetRealtimeMaterial(const std::shared_ptr<Engine::Material>& origMat) const;

    /// Null when the material has no stand-ins.
    const MaterialList* GetMaterialLODs(const std::shared_ptr<Engine::Material>& mat) const;

    /// The key of a type's name in the language tables.
    std::string GetMaterialKeyName(uint32_t valueID) const;

    /// The icon of a value, drawn on first use. Null for a type that is not selectable, and where nothing can draw.
    std::shared_ptr<Engine::Texture> IconOf(uint32_t value);

    /// Reads "#RRGGBB" or "#RRGGBBAA". Throws `DataError`.
    static Engine::Color HexToColor(std::string_view hex);

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    void TakeOver(Materials& other);
    void CreatePalette();
    void GetLightProbesFromTransform(Engine::Node& root);
    void GetMaterialFromTransform(Engine::Node& parent);
    void Register(BlockBase& type);
    int RegisterMaterial(const std::shared_ptr<Engine::Material>& material);
    bool IsOffered(const BlockBase& type) const;
    void CreateIcon(BlockBase& type);
    Engine::Node* CreatePrototypeModel(const BlockBase& type) const;
    size_t ListOfferedValues();
    void CreatePrototype(uint32_t value);

    std::unordered_map<const Engine::Material*, int> mMaterialsDB;
    bool mCompiled = false;
};

} // namespace Brickvale
