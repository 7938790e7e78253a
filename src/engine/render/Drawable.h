#pragma once

#include "engine/core/Node.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Shapes.h"
#include "engine/math/Vector.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace Engine {

class Material;
class Mesh;
class Texture;

enum class ShadowCasting : uint8_t { Off, On, TwoSided, ShadowsOnly };

/// The camera that is about to draw, in world space, for geometry that turns towards it.
struct Viewpoint {
    Vector3 position;
    Vector3 right;
    Vector3 up;
    Vector3 forward;
};

/// What a drawable shows to one camera. Sub-mesh i is drawn with material i, or with the last one if there are fewer.
struct Geometry {
    Mesh* mesh = nullptr; ///< Null draws nothing.
    Matrix4 toWorld = Matrix4::Identity();
    Color tint{1, 1, 1, 1};     ///< The shader's `uTint`; group alpha is multiplied into it.
    Texture* texture = nullptr; ///< Replaces the material's "_MainTex".
};

/// Base of every component that is drawn. It shows while it is enabled and its node is active.
/// A subclass that overrides `OnEnable` or `OnDisable` must call these.
class Drawable : public Component {
public:
    std::vector<std::shared_ptr<Material>> materials;
    ShadowCasting shadowCasting = ShadowCasting::Off;
    bool receiveShadows = true;

    /// Among transparent things of one render queue, and on the screen layer, a higher order is drawn later.
    int sortingOrder = 0;

    /// When set, this is drawn flat on the screen layer, over all cameras. World x and y are then pixels, counted from
    /// this point of the window: (0, 0) is its bottom left corner, (1, 1) its top right.
    std::optional<Vector2> screenAnchor;

    ~Drawable() override;

    /// The first material, or null.
    std::shared_ptr<Material> GetMaterial() const;

    /// Replaces the first material.
    void SetMaterial(std::shared_ptr<Material> material);

    /// Replaces the first material, which must exist, by a copy and returns that.
    std::shared_ptr<Material> MakeMaterialPrivate();

    /// Encloses what is drawn; without anything to draw, the node's position.
    Bounds WorldBounds();

    /// Called for each camera whose layer mask lets this through. Must not create, destroy or switch components.
    virtual Geometry Prepare(const Viewpoint& viewpoint) = 0;

    /// Everything that shows at present, in no particular order.
    static std::span<Drawable* const> All();

    /// Rises with each drawable created; settles the order of drawables that tie otherwise.
    uint64_t Serial() const { return mSerial; }

protected:
    Drawable();
    void OnEnable() override;
    void OnDisable() override;

private:
    static constexpr size_t kNotListed = SIZE_MAX;

    void Unlist();

    size_t mListIndex = kNotListed;
    uint64_t mSerial;
};

} // namespace Engine
