#pragma once

#include "engine/core/Node.h"
#include "world/materials/TriangleData.h"

#include <array>
#include <memory>
#include <vector>

namespace Engine {
class Mesh;
} // namespace Engine

namespace Brickvale {

/// The source meshes of a block shape by face slot, which any number of block types can share.
struct Shape {
    struct Slot {
        /// Null where the shape has nothing.
        Engine::Node* source = nullptr;
        std::vector<float> wind;
    };

    std::array<Slot, FaceSlot::kCount> slots;
};

/// Gathers flat faces inside the unit cell. Its settings apply to the faces that are added from then on.
class ShapeBuilder {
public:
    enum class Mapping {
        /// The tile is projected along the nearest axis, so that it lines up with those of whole blocks.
        Projected,
        /// Like `Projected` before the transform, and the back shows the front's mirror image, as on a door.
        Pinned,
        /// Each face shows the whole tile.
        Fitted
    };

    Mapping mapping = Mapping::Projected;
    /// May mirror.
    Engine::Matrix4 transform;
    /// Only types without `useOffsets` keep it.
    Engine::Vector2 tile;
    /// How far a vertex sways at the bottom of the cell, and at its top.
    float windBelow = 0;
    float windAbove = 0;
    /// Vertices take the light of their own cell instead of that of the four cells that they touch.
    bool ownLight = false;

    /// A convex polygon whose front looks roughly towards `outwards`; the corners may run either way round.
    ShapeBuilder& AddFace(std::vector<Engine::Vector3> corners, Engine::Vector3 outwards);
    /// One face of a box.
    ShapeBuilder& AddSide(Engine::Vector3 min, Engine::Vector3 max, int slot);
    /// Leaves out the faces in the `hidden` slots.
    ShapeBuilder& AddBox(Engine::Vector3 min, Engine::Vector3 max, std::initializer_list<int> hidden = {});
    /// An eight-sided column on the cell's vertical axis, with both ends closed.
    ShapeBuilder& AddColumn(float radius, float bottom, float top);

    /// Adds the source meshes, with their light probes, below `parent`. A face that lies on a side of the cell goes
    /// into that side's slot.
    Shape Build(Engine::Node& parent) const;

    /// All faces, with normals and with texture coordinates in the atlas.
    std::shared_ptr<Engine::Mesh> BuildMesh() const;

private:
    struct Corner {
        Engine::Vector3 position;
        Engine::Vector2 uv;
        float wind = 0;
    };

    struct Face {
        std::vector<Corner> corners;
        Engine::Vector3 normal;
        bool ownLight = false;
    };

    static int SlotOf(const Face& face);
    static std::shared_ptr<Engine::Mesh> MeshOf(const std::vector<Face>& faces);
    static Shape::Slot BuildSlot(Engine::Node& node, const std::vector<Face>& faces);

    std::vector<Face> mFaces;
};

/// The direction in which a side slot looks; zero for the centre.
Engine::Vector3 NormalOfSlot(int slot);

/// Turns and scales about the centre of the cell.
Engine::Matrix4 AboutCentre(Engine::Quaternion rotation, Engine::Vector3 scale = Engine::Vector3::One());

} // namespace Brickvale
