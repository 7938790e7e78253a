#pragma once

#include "content/blocks/BlockShapes.h"
#include "content/blocks/BlockTemplates.h"
#include "world/materials/MeshBlock.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace Brickvale {

class ElectricsBlock;
class MaterialPermutator;

/// One line of the catalogue; see docs/adding-a-block.md.
struct Family {
    uint32_t id = 0;
    uint32_t variant = 0;
    std::string name;
    std::string kind;
    /// By face slot, before the shape is turned.
    std::array<Engine::Vector2, FaceSlot::kCount> tiles;
    /// For the sides of a door's upper half, and of the lower pieces of a pillar.
    Engine::Vector2 secondTile;
    std::string material;
    std::string walkSound;
    Engine::Color light = Engine::Color::Black();
    /// Without them the kind decides.
    std::optional<BlockBase::Category> category;
    std::optional<int> lightLoss;
    std::optional<Engine::Vector3> gravity;
    bool isGenerated = false;
};

/// Turns the lines of the catalogue into block objects: one for each variant that the line's kind has.
class FamilyBuilder {
public:
    FamilyBuilder(Engine::Node& database, BlockTemplates::SharedArt art);

    /// Throws `DataError` for an unknown kind or material.
    void Add(const Family& family);
    /// Makes the families that `Add` left to a permutator. Call it once, after the last `Add`.
    void Finish();

private:
    using Category = BlockBase::Category;
    using Model = std::function<ShapeBuilder()>;

    /// The first family of a kind whose later families differ from it only in name, tile and sound; those are made
    /// as copies of its block objects.
    struct PermutedKind {
        Family source;
        MaterialPermutator* permutator = nullptr;
        std::vector<Family> copies;
    };

    /// True if the family was left to a permutator.
    bool Permute(const Family& family);
    void FinishCopies(const PermutedKind& kind) const;

    /// A variant of the current family, with what all its variants have in common.
    template <class T>
    T& AddType(uint32_t variant, Category category);
    void Describe(MeshBlock& type, uint32_t variant, Category category) const;
    /// Gives a type the shape of that name, which `model` makes when it is first asked for.
    void SetShape(MeshBlock& type, const std::string& name, const Model& model, Engine::Quaternion turn = {});
    /// For what does not fill its cell.
    void MakeOpen(MeshBlock& type, int lightLoss) const;
    /// For what can be walked through.
    void MakePassable(MeshBlock& type) const;
    void MakeCube(MeshBlock& type, Engine::Quaternion turn = {});

    void AddAir();
    void AddCube();
    void AddLitTnt();
    void AddPlant();
    void AddWater();
    void AddLauncher();
    void AddLog();
    void AddPillar();
    void AddFacingCube();
    void AddChair();
    void AddTable();
    void AddSlab();
    void AddSteps(Category category);
    void AddDoor();
    void AddFence(BlockShapes::FenceStyle style);
    void AddTorch();
    void AddDecal();

    template <class T>
    T& AddCircuitType(uint32_t variant);
    void AddWire();
    void AddSwitch();
    void AddBulb();
    void AddSensor();

    template <class T>
    T& AddTool(uint32_t variant, Engine::Template model);
    void AddInks();
    void AddPickAxe();
    void AddLighter();
    void AddFirework();
    void AddSheep();

    Engine::Node& mDatabase;
    Engine::Node& mShapeRoot;
    BlockTemplates::SharedArt mArt;
    std::map<std::string, Shape> mShapes;
    std::map<std::string, PermutedKind> mPermutedKinds;

    /// Valid during `Add`.
    const Family* mFamily = nullptr;
    Engine::Node* mFamilyNode = nullptr;
    Engine::Color mMapColor;
};

} // namespace Brickvale
