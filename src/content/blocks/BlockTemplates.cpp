/*
 * Builds the scene objects that go with block types: tool and entity models, and the TNT, firework
 * and particle objects of the world. Each factory returns a `Template`, a name with a function
 * that fills the node it is given; a function that needs the art holds a shared pointer, which
 * keeps the art alive. Boxes given to `Assemble` in pixels become a mesh in `AddRawPart`, which
 * `AddPart` encodes for icon light and `StandInWorld` encodes again for the world. Templates nest:
 * a firework hands `Fireball` to its trigger, and both TNT objects hand `ExplosionEffect` to their
 * component.
 */
#include "content/blocks/BlockTemplates.h"

#include "blocks/Explosion.h"
#include "blocks/FireballTrigger.h"
#include "blocks/FusedTNT.h"
#include "content/blocks/BlockArt.h"
#include "content/blocks/ShapeBuilder.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "foundation/GameObjectAutoDestroy.h"
#include "presentation/DistanceCull.h"
#include "presentation/LODParticles.h"
#include "world/materials/MeshBlock.h"

using namespace Engine;

namespace Brickvale::BlockTemplates {
namespace {

using Mapping = ShapeBuilder::Mapping;

constexpr Color kFlame(1, 0.75f, 0.25f);
constexpr Color kEmber(1, 0.35f, 0.08f);

/// Leaves the texture coordinates as they are in the atlas.
MeshRenderer& AddRawPart(Node& parent, const std::string& name, const BlockArt& art, const ShapeBuilder& shape) {
    const std::shared_ptr<Mesh> mesh = shape.BuildMesh();
    // One tangent per vertex has to be there before the attributes are encoded, since `AddPart`
    // and `StandInWorld` both pass `mesh.Tangents()` on.
    mesh->SetTangents(std::vector<Vector4>(mesh->VertexCount()));
    return parent.AddChild(name).AddComponent<MeshRenderer>(mesh, art.MaterialNamed("opaque"));
}

// Rewrites the mesh of a raw part in place, first the texture coordinates and then the encoded
// attributes. Models whose coordinates must stay as they are in the atlas, like the paint bucket,
// call `AddRawPart` directly.
MeshRenderer& AddPart(Node& parent, const std::string& name, const BlockArt& art, const ShapeBuilder& shape) {
    MeshRenderer& part = AddRawPart(parent, name, art, shape);
    Mesh& mesh = *part.mesh;
    mesh.SetUVs(0, MeshBlock::SetupTextureCoordinates(
                       mesh.UVs(0), mesh.Indices(), Vector2::One() * MeshBlock::kTileSize, {}, false, Vector2::One()));
    BlockBase::EncodeVertexAttributes(mesh, kAmbient, Color::White(), false, mesh.Normals(), mesh.Tangents());
    return part;
}

/// Stands a model on the node's origin, lit by the sky instead of like an icon, so that it does not glow at night.
void StandInWorld(Node& node, const Template& model) {
    constexpr float kNightLight = 0.25f;
    Node& clone = node.Instantiate(model);
    // A model fills the cell from 0 to 1, so half a cell back in x and z puts its middle on the
    // origin. The height stays, as the model already stands on y = 0.
    clone.SetLocalPosition({-0.5f, 0, -0.5f});
    for (const MeshRenderer* part : clone.GetComponentsInChildren<MeshRenderer>(Inactive::Include)) {
        // The encoding dims the ink by the ambient light too.
        Mesh& mesh = *part->mesh;
        // An ambient light of 0.25 times an ink of 1 / 0.25 = 4 gives 1 again, so the colours keep
        // their strength while the ambient part falls to a quarter.
        BlockBase::EncodeVertexAttributes(mesh, kNightLight, Color::White() / kNightLight, false, mesh.Normals(),
                                          mesh.Tangents());
    }
}

/// A box of a model, in the pixels of a tile.
struct Piece {
    std::string_view tile;
    Vector3 min;
    Vector3 max;
};

// Makes one shape of pixel boxes, with 32 pixels to the cell: 16 is the middle, and a box from
// 14.5 to 17.5 runs from 0.453 to 0.547. The turn is about the centre of the cell and holds for
// the whole model. The returned shape still has the mapping and the last piece's tile set, which
// matters to callers that add columns to it.
ShapeBuilder Assemble(const BlockArt& art, std::initializer_list<Piece> pieces, Quaternion turn = {}) {
    constexpr float kPixels = 32;
    ShapeBuilder shape;
    shape.mapping = Mapping::Pinned;
    shape.transform = AboutCentre(turn);
    for (const Piece& piece : pieces) {
        shape.tile = art.Tile(piece.tile);
        shape.AddBox(piece.min / kPixels, piece.max / kPixels);
    }
    return shape;
}

// The box leaves out the top and bottom, and the two `AddSide` calls fill them with the tile of
// the ends. `tile` applies to what is added after it is set, so the order of these lines counts.
ShapeBuilder TntCube(const BlockArt& art, std::string_view side) {
    ShapeBuilder shape;
    shape.tile = art.Tile(side);
    shape.AddBox(Vector3::Zero(), Vector3::One(), {FaceSlot::kTop, FaceSlot::kBottom});
    shape.tile = art.Tile("tnt_top");
    shape.AddSide(Vector3::Zero(), Vector3::One(), FaceSlot::kTop);
    return shape.AddSide(Vector3::Zero(), Vector3::One(), FaceSlot::kBottom);
}

/// Blended, since fire that adds its light turns white against a bright sky.
Node& AddParticles(Node& parent, const std::string& name, const ParticleSettings& settings) {
    return parent.AddChild(name, [&](Node& node) {
        node.AddComponent<ParticleSystem>(settings);
        node.AddComponent<ParticleRenderer>(Material::Particle(ParticleRenderer::SoftDot()));
    });
}

// Full alpha for the first half of the life, then down to nothing: three quarters through, about
// half is left. The keys are all white, so that only the alpha changes.
Gradient FadingOut() {
    return {{0, Color::White()}, {0.5f, Color::White()}, {1, Color::White().WithAlpha(0)}};
}

// A rate of 60 and a life of 0.25 to 0.5 keep between 15 and 30 sparks in the air. The position is
// relative to `parent`, whose origin differs between the callers.
void AddFuseSparks(Node& parent, Vector3 position) {
    const ParticleSettings sparks{.rate = 60,
                                  .shape = EmitterShape::Cone,
                                  .coneAngle = 40,
                                  .lifetime = {0.25f, 0.5f},
                                  .speed = {1.2f, 2.6f},
                                  .size = {0.06f, 0.14f},
                                  .color = kFlame,
                                  .otherColor = kEmber,
                                  .colorOverLife = FadingOut(),
                                  .gravity = 0.5f};
    AddParticles(parent, "Sparks", sparks).SetLocalPosition(position);
}

} // namespace

Template PaintBucket(const SharedArt& art) {
    return {"PaintBucket", [art](Node& node) {
                // The handle is two uprights and a bar that runs from 4.5 to 27.5, exactly between
                // them, so the boxes touch without overlapping.
                ShapeBuilder bucket = Assemble(*art, {{"bucket", {3, 17, 15}, {4.5f, 31, 17}},
                                                      {"bucket", {27.5f, 17, 15}, {29, 31, 17}},
                                                      {"bucket", {4.5f, 29.5f, 15}, {27.5f, 31, 17}}});
                // Both columns take the `bucket` tile that `Assemble` left set. The foot ends at
                // 0.14, where the paint begins, and the band is 0.385 wide against 0.35 for the
                // paint, so their surfaces never coincide.
                AddRawPart(node, "bucket", *art, bucket.AddColumn(0.37f, 0, 0.14f).AddColumn(0.385f, 0.56f, 0.66f));
                // Ends at 0.68, a little above the band's edge at 0.66, so that the paint shows
                // over it.
                AddRawPart(node, "paint", *art, ShapeBuilder().AddColumn(0.35f, 0.14f, 0.68f));
            }};
}

Template PickAxe(const SharedArt& art) {
    return {"PickAxe", [art](Node& node) {
                // The head is five iron boxes mirrored about x = 16. Towards the tips their tops
                // step down from 30 to 28 and 25, and their depth shrinks from 5 pixels to 4 and
                // 2, which gives the curve. Handle and head are written upright and tilted
                // together by the final turn.
                AddPart(node, "Model", *art,
                        Assemble(*art,
                                 {{"oak_grain", {14.5f, 0, 14.5f}, {17.5f, 31, 17.5f}},
                                  {"iron", {8, 25, 13.5f}, {24, 30, 18.5f}},
                                  {"iron", {4, 23, 14}, {8, 28, 18}},
                                  {"iron", {24, 23, 14}, {28, 28, 18}},
                                  {"iron", {1, 20, 15}, {4, 25, 17}},
                                  {"iron", {28, 20, 15}, {31, 25, 17}}},
                                 Quaternion::FromEuler(0, 0, -30)));
            }};
}

Template Matchbox(const SharedArt& art) {
    return {"Matchbox", [art](Node& node) {
                // The tray is a little lower and narrower than the box it sticks out of, 0.5 to 8
                // against 0 to 9 in height. The match stands on the box's lid at 9, and its flame
                // ends at 32, the top of the cell.
                AddPart(node, "Model", *art,
                        Assemble(*art, {{"red_wool", {3, 0, 8}, {23, 9, 24}},
                                        {"birch_planks", {23, 0.5f, 9}, {29, 8, 23}},
                                        {"oak_grain", {15, 9, 15}, {17, 23, 17}},
                                        {"signal_off", {14, 21, 14}, {18, 24, 18}},
                                        {"flame", {13, 24, 13}, {19, 29, 19}},
                                        {"flame", {14.5f, 29, 14.5f}, {17.5f, 32, 17.5f}}}));
            }};
}

Template FireworkTube(const SharedArt& art) {
    return {"FireworkTube", [art](Node& node) {
                ShapeBuilder shape = Assemble(*art, {{"oak_planks", {5, 0, 5}, {27, 3, 27}}});
                shape.tile = art->Tile("awning");
                // The foot is 3 / 32 = 0.094 high and the tube begins at 0.09, so they overlap
                // slightly and leave no gap.
                shape.AddColumn(0.2f, 0.09f, 0.8f);
                shape.tile = art->Tile("gold");
                shape.AddColumn(0.24f, 0.76f, 0.88f);
                shape.tile = art->Tile("black_wool");
                // A dark disc 0.01 thick, narrower than the tube, sits on the gold band and looks
                // like the opening.
                AddPart(node, "Model", *art, shape.AddColumn(0.16f, 0.88f, 0.89f));
            }};
}

Template SheepModel(const SharedArt& art) {
    return {"SheepModel", [art](Node& node) {
                // The sheep looks along -z. Its eyes and muzzle reach to z = 0 while the face ends
                // at 0.5; without that half pixel the surfaces would lie in one plane and flicker.
                AddPart(node, "Model", *art,
                        Assemble(*art, {{"white_wool", {7, 8, 9}, {25, 24, 30}},
                                        {"white_wool", {14, 18, 30}, {18, 22, 32}},
                                        {"white_wool", {10, 25, 2}, {22, 29, 12}},
                                        {"black_wool", {11, 16, 0.5f}, {21, 26, 10}},
                                        {"black_wool", {6, 22, 5}, {26, 24.5f, 8}},
                                        {"paint", {12, 21, 0}, {14, 23, 1}},
                                        {"paint", {18, 21, 0}, {20, 23, 1}},
                                        {"rose_plaster", {14.5f, 17, 0}, {17.5f, 19, 1}},
                                        {"black_wool", {9, 0, 11}, {13, 8, 15}},
                                        {"black_wool", {19, 0, 11}, {23, 8, 15}},
                                        {"black_wool", {9, 0, 24}, {13, 8, 28}},
                                        {"black_wool", {19, 0, 24}, {23, 8, 28}}}));
            }};
}

/// A flock stands in many cells, and one sheep far off is a speck that costs a draw.
Template Sheep(const SharedArt& art) {
    return {"Sheep", [model = SheepModel(art)](Node& node) {
                StandInWorld(node, model);
                // This has to follow `StandInWorld`, which puts the renderers under the node. The
                // culling is added here and not in `SheepModel`, so the model used for the icon
                // has none.
                for (MeshRenderer* part : node.GetComponentsInChildren<MeshRenderer>(Inactive::Include)) {
                    part->GetNode().AddComponent<DistanceCull>();
                }
            }};
}

Template Firework(const SharedArt& art) {
    return {"Firework", [model = FireworkTube(art)](Node& node) {
                StandInWorld(node, model);
                node.AddComponent<KVCommon::GameObjectAutoDestroy>().lifeTime = 12;

                Node& muzzle = node.AddChild("Muzzle");
                // Just above the disc that closes the tube at 0.89. x and z are 0 because
                // `StandInWorld` has centred the tube on the origin.
                muzzle.SetLocalPosition({0, 0.9f, 0});
                // Four degrees short of straight up, so a shot along the muzzle's +z at speed 16
                // drifts sideways at 16 * sin(4°), about 1.1.
                muzzle.SetLocalRotation(Quaternion::FromEuler(-86, 0, 0));
                auto& trigger = muzzle.AddComponent<FireballTrigger>();
                trigger.triggerPrefab = Fireball();
                // One shot per interval of 1, within a life of 12, leaves room for about a dozen
                // fireballs.
                trigger.intervall = 1;
                trigger.speed = 16;
            }};
}

Template Fireball() {
    return {"Fireball", [](Node& node) {
                node.AddComponent<RigidBody>();
                // A rate of 90 and lives of 0.3 to 0.7 make a tail of some 45 particles. Each
                // shrinks to a tenth of its size, say from 0.6 to 0.06, so the tail tapers.
                const ParticleSettings trail{.rate = 90,
                                             .radius = 0.12f,
                                             .lifetime = {0.3f, 0.7f},
                                             .speed = {0.1f, 0.7f},
                                             .size = {0.35f, 0.6f},
                                             .color = kFlame,
                                             .otherColor = kEmber,
                                             .colorOverLife = FadingOut(),
                                             .sizeOverLife = KeyCurve::Linear(0, 1, 1, 0.1f)};
                AddParticles(node, "Trail", trail);
            }};
}

Template FusedTnt(const SharedArt& art) {
    return {"FusedTNT", [art](Node& node) {
                auto& tnt = node.AddComponent<FusedTNT>();
                tnt.fusedTNT = AddPart(node, "Body", *art, TntCube(*art, "tnt"));
                tnt.fusedTNTBlink = AddPart(node, "Blink", *art, TntCube(*art, "tnt_lit"));
                // Both bodies fill the same space, so the second stays hidden at the start, or the
                // two would fight for the same pixels.
                tnt.fusedTNTBlink->SetEnabled(false);
                tnt.explosionFX = ExplosionEffect();
                AddFuseSparks(node, {0.5f, 1, 0.5f});
                // A chain of lit charges would otherwise spark in hundreds; the blinking charge shows from afar.
                node.AddComponent<LODParticles>();

                // A little smaller than a cell, so that it can drop down a shaft.
                node.AddComponent<BoxCollider>(Vector3::One() * 0.96f, Vector3::One() / 2);
                // Turned by 45 degrees, the collider would be 0.96 * 1.41 = 1.36 wide and would
                // jam in a shaft of one cell.
                node.AddComponent<RigidBody>().freezeRotation = true;
            }};
}

Template Explosion() {
    return {"Explosion", [](Node& node) {
                // The origin moves to the middle of the cell, so the sparks at 0.5 above it come
                // out at (0.5, 1, 0.5), the same spot as on the loose charge.
                node.SetLocalPosition(Vector3::One() / 2);
                AddFuseSparks(node, {0, 0.5f, 0});
                auto& explosion = node.AddComponent<GameEvents::Explosion>();
                explosion.lifeTime = 2;
                explosion.mParticleSystem = ExplosionEffect();
                explosion.explosionSound = "bomb_explosion";
            }};
}

Template ExplosionEffect() {
    return {"ExplosionEffect", [](Node& node) {
                // Makes a cloud that comes out all at once: no loop, a rate of 0 and a single
                // burst at time 0. It works on its own copy of the settings and overwrites these
                // fields and the fade, whatever the caller put there.
                const auto burst = [](int count, ParticleSettings settings) {
                    settings.loop = false;
                    settings.rate = 0;
                    settings.bursts = {{0, count}};
                    settings.colorOverLife = FadingOut();
                    return settings;
                };
                // Negative gravity lets the smoke rise. It starts at a speed of 2 to 7 and is
                // damped towards the limit of 1, while a puff of size 3 grows from 1.5 to 3.6.
                AddParticles(node, "Smoke",
                             burst(26, {.radius = 1.6f,
                                        .lifetime = {1.2f, 2.4f},
                                        .speed = {2, 7},
                                        .size = {1.8f, 3},
                                        .color = {0.85f, 0.82f, 0.78f, 0.8f},
                                        .otherColor = Color(0.45f, 0.43f, 0.42f, 0.8f),
                                        .sizeOverLife = KeyCurve::Linear(0, 0.5f, 1, 1.2f),
                                        .gravity = -0.12f,
                                        .speedLimit = 1,
                                        .speedDamping = 0.15f}));
                // Short-lived, and sorted after the smoke so that the smoke does not cover it.
                AddParticles(node, "Flash",
                             burst(18, {.radius = 1,
                                        .lifetime = {0.25f, 0.55f},
                                        .speed = {2, 6},
                                        .size = {2, 3.6f},
                                        .color = kFlame,
                                        .otherColor = kEmber}))
                    .GetComponent<ParticleRenderer>()
                    ->sortingOrder = 1;
                // Full gravity and no speed limit, so the sparks fly out of the smoke and fall in
                // arcs.
                AddParticles(node, "Sparks",
                             burst(70, {.radius = 0.5f,
                                        .lifetime = {0.6f, 1.4f},
                                        .speed = {7, 15},
                                        .size = {0.12f, 0.3f},
                                        .color = kFlame,
                                        .otherColor = kEmber,
                                        .gravity = 1}));
            }};
}

} // namespace Brickvale::BlockTemplates
