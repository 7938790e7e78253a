#pragma once

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

#include <cstdint>
#include <memory>

namespace Engine {
class Material;
}

namespace Brickvale {

/// A button of the picker or the quick bar, which shows a live model of one block type.
class MaterialButtonLogic final : public Engine::Component {
public:
    /// The block value.
    uint32_t materialID = 0;
    /// Where the middle of the model stands on the button, and how it is turned.
    Engine::Vector3 offset;
    Engine::Quaternion rotation;
    /// For the translucent parts of the model.
    int sortingOrder = 0;
    /// Optional: draws the model's first mesh.
    std::shared_ptr<Engine::Material> replaceMaterial;

    /// Makes this the player's material, through the picker.
    void Click() const;

    /// Replaces the model. Null for a type that has none.
    Engine::Node* ChangeMaterial(uint32_t value);

    /// Moves a selection mark onto this button, and shows it.
    void Wear(Engine::Node& mark, float scale) const;

private:
    void Dress(Engine::Node& model) const;

    Engine::Ref<Engine::Node> mModel;
};

} // namespace Brickvale
