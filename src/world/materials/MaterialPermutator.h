#pragma once

#include "engine/core/Node.h"
#include "engine/math/Color.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {
class Material;
} // namespace Engine

namespace Brickvale {

class MeshBlock;

/// How one clone of a block object differs from its source.
struct PermutationConfig {
    std::string materialName = "Undefined";
    /// The clone's block id or, with `useBlockIDAsVariant`, its variant.
    uint32_t baseBlockID = 0;
    bool useBlockIDAsVariant = false;
    bool editorOnly = false;
    uint8_t defaultColorIndex = 0;
    Engine::Color lightColor = Engine::Color::Black();
    std::shared_ptr<Engine::Material> blockMaterial;
    std::string walkSound;
    /// Without one the source's is kept.
    Engine::Template alternativeIconMesh;
    bool unLit = false;
    /// The tile of every face or, with `relativeOffsets`, what is added to each face's tile.
    Engine::Vector2 baseUVOffset;
    bool useOffsets = false;
    bool relativeOffsets = false;
};

/// Clones a block object, with all the block objects below it, into variations. The clones become children of its own
/// node; make them before the database is compiled.
class MaterialPermutator final : public Engine::Component {
public:
    Engine::Ref<Engine::Node> sourceMaterial;
    std::vector<PermutationConfig> permutationList;

    /// Appends a configuration that starts out like the source.
    void AddNewEntry();
    void GeneratePermutations();
    /// Destroys every child but the source.
    void RemovePermutations();

private:
    /// Null, with an error, when there is none.
    const MeshBlock* SourceBlock() const;
};

} // namespace Brickvale
