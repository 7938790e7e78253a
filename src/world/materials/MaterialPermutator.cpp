/*
 * Turns one block object into a family of variations. A configuration is first filled from the
 * source block and can then be edited; generating clones the source's tree once for each usable
 * configuration and writes the configuration over every mesh block in the clone. The clones are
 * recognised later only by being children of this node other than the source, so anything else
 * placed there is destroyed with them.
 */
#include "world/materials/MaterialPermutator.h"

#include "engine/core/Log.h"
#include "world/materials/Materials.h"
#include "world/materials/MeshBlock.h"

using namespace Engine;

namespace Brickvale {
namespace {

Node& CloneBlockObjects(const Node& source, Node& parent) {
    // Listed before the clone is added. If `parent` is the source itself, the clone would
    // otherwise turn up among the children and be cloned again without end.
    const std::vector<Node*> children = source.Children();
    Node& clone = parent.AddChild(source.name);
    clone.SetLocalPosition(source.LocalPosition());
    clone.SetLocalRotation(source.LocalRotation());
    clone.SetLocalScale(source.LocalScale());
    clone.SetActive(source.IsActive());
    if (const auto* type = source.GetComponent<BlockBase>()) {
        type->CopyTo(clone);
    }
    // Branches without a block type are left out; an inactive block type still counts.
    for (const Node* child : children) {
        if (child->GetComponentInChildren<BlockBase>(Inactive::Include)) {
            CloneBlockObjects(*child, clone);
        }
    }
    return clone;
}

// Runs after the source's fields have been copied, so whatever is not assigned here keeps the
// source's value. With `useBlockIDAsVariant` the block id is such a field.
void Apply(const PermutationConfig& config, MeshBlock& block) {
    (config.useBlockIDAsVariant ? block.mVariant : block.mBlockID) = config.baseBlockID;
    block.materialName = config.materialName;
    block.defaultColorIndex = config.defaultColorIndex;
    if (block.selectableMaterial) {
        block.editorOnly = config.editorOnly;
    }
    if (config.alternativeIconMesh) {
        block.alternativeIconMesh = config.alternativeIconMesh;
    }
    block.iconUVShift = config.relativeOffsets ? config.baseUVOffset : Vector2::Zero();
    block.mLightColor = config.lightColor;
    block.blockMaterial = config.blockMaterial;
    block.unLit = config.unLit;
    block.walkSound = config.walkSound;
    block.useOffsets = config.useOffsets;
    for (int slot = 0; slot < FaceSlot::kCount; ++slot) {
        Vector2& tile = block.UVOffsets(slot);
        // With a shift of (1, 0), a face at tile (3, 2) moves to (4, 2) when relative; otherwise
        // every face gets tile (1, 0).
        tile = config.relativeOffsets ? tile + config.baseUVOffset : config.baseUVOffset;
    }
}

} // namespace

const MeshBlock* MaterialPermutator::SourceBlock() const {
    const auto* block = sourceMaterial ? sourceMaterial->GetComponentInChildren<MeshBlock>(Inactive::Include) : nullptr;
    if (!block) {
        Log::Error("No source material defined. Aborting");
    }
    return block;
}

void MaterialPermutator::AddNewEntry() {
    const MeshBlock* source = SourceBlock();
    if (!source) {
        return;
    }
    PermutationConfig& config = permutationList.emplace_back();
    // The new entry is already counted, so the first one for a source named "Stone" is "Stone1".
    config.materialName = sourceMaterial->name + std::to_string(permutationList.size());
    // Starts out equal to the source's id, and `GeneratePermutations` skips such an entry until
    // the number is changed.
    config.baseBlockID = source->mBlockID;
    config.lightColor = source->mLightColor;
    config.blockMaterial = source->blockMaterial;
    config.unLit = source->unLit;
    config.baseUVOffset = source->centerUVOffsets;
    config.useOffsets = source->useOffsets;
}

// Adds to what is there: a second call makes a second set of clones unless `RemovePermutations`
// comes first.
void MaterialPermutator::GeneratePermutations() {
    const MeshBlock* source = SourceBlock();
    if (!source) {
        return;
    }
    for (const PermutationConfig& config : permutationList) {
        if (config.baseBlockID == source->mBlockID) {
            Log::Error("Material Permutation ( {}) has same block ID as source Material. Ignoring",
                       config.materialName);
            continue;
        }
        Node& clone = CloneBlockObjects(*sourceMaterial, GetNode());
        clone.name = config.materialName;
        for (MeshBlock* block : clone.GetComponentsInChildren<MeshBlock>(Inactive::Include)) {
            Apply(config, *block);
            block->stainable = source->stainable;
            // A database that is still to be compiled will come to the clone by itself.
            if (const Materials* database = Materials::Instance(); database && database->Compiled()) {
                block->Compile();
            }
        }
    }
}

void MaterialPermutator::RemovePermutations() {
    if (!SourceBlock()) {
        return;
    }
    for (Node* child : GetNode().Children()) {
        if (child != sourceMaterial) {
            child->DestroyNow();
        }
    }
}

} // namespace Brickvale
