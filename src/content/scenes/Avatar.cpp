/*
 * Models a toy figure out of rounded boxes and spheres, coloured per part so that one material
 * serves the whole of it. Head, Torso, Arm and Leg return builders with their shapes set out from
 * a joint, and BuildAvatar turns them into meshes, places them at the joints and hands the moving
 * ones to the animator. BuildAvatarHeadset starts from the same Head, adds goggles and moves the
 * eyes to the origin. A change to a part's size can therefore call for a change to a joint.
 */
#include "content/scenes/Avatar.h"

#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "session/PlayerAnimator.h"

using namespace Engine;

namespace Brickvale {
namespace {

constexpr Color kSkin = Color::FromHex(0xF5C394);
constexpr Color kBlush = Color::FromHex(0xF09A86);
constexpr Color kHair = Color::FromHex(0x7A4A2B);
constexpr Color kInk = Color::FromHex(0x35262A);
constexpr Color kHat = Color::FromHex(0xFFC531);
constexpr Color kShirt = Color::FromHex(0xF7EEDC);
constexpr Color kDenim = Color::FromHex(0x2AA198);
constexpr Color kPocket = Color::FromHex(0x62C7B8);
constexpr Color kLeather = Color::FromHex(0x6B4428);
constexpr Color kGlass = Color::FromHex(0x7FD8F0);

/// Lifts the shaded side, which the blue of the sky would turn grey.
constexpr Color kWarmth{1.28f, 1.2f, 1.08f};

// Multiplies the x of parts that come in pairs: -1 for the left, 1 for the right.
constexpr float kSides[] = {-1.0f, 1.0f};
/// Above the neck.
constexpr float kEyeHeight = 0.27f;
/// How far forward the face lies.
constexpr float kFace = 0.23f;

void AddFace(MeshBuilder& head) {
    for (const float side : kSides) {
        // Centred on the front of the head, so half of the depth of 0.03 stands out from it.
        head.SetColor(kInk).AddRoundedBox({side * 0.11f, kEyeHeight, kFace}, {0.065f, 0.1f, 0.03f}, 0.015f);
        // The shift of 0.012 is not multiplied by `side`, so the glint sits on the same side of
        // both eyes, as from one light.
        head.SetColor(Color::White()).AddSphere({side * 0.11f + 0.012f, kEyeHeight + 0.024f, kFace + 0.01f}, 0.014f, 4);
        head.SetColor(kBlush).AddRoundedBox({side * 0.16f, 0.17f, kFace - 0.005f}, {0.07f, 0.045f, 0.02f}, 0.01f);
    }
    head.SetColor(Lerp(kSkin, kBlush, 0.4f)).AddSphere({0, 0.2f, kFace}, 0.032f, 6);

    head.SetColor(kInk);
    for (const float degrees : {-48.0f, -24.0f, 0.0f, 24.0f, 48.0f}) {
        // The mouth is five short boxes on an arc of radius 0.085 round a point at height 0.19.
        // The middle one lies at 0.105 and the outer ones at about 0.133, which makes a smile.
        // Steps of 24 degrees are about 0.036 long, less than the width of 0.04, so the boxes meet
        // without gaps.
        head.SetTransform(Matrix4::Compose({0, 0.19f, kFace}, Quaternion::FromEuler(0, 0, degrees)));
        head.AddBox({0, -0.085f, 0}, {0.04f, 0.018f, 0.012f});
    }
    // The transform stays with the builder. Without this the hat, which Head adds next, would be
    // turned by the last 48 degrees.
    head.SetTransform({});
}

/// From the neck up.
MeshBuilder Head() {
    MeshBuilder head;
    // Spans 0 to 0.48 in height, so the neck is at the origin, and its front lies at kFace, where
    // AddFace puts the features.
    head.SetColor(kSkin).AddRoundedBox({0, 0.24f, 0}, {0.52f, 0.48f, 2 * kFace}, 0.07f);
    for (const float side : kSides) {
        head.AddRoundedBox({side * 0.27f, 0.22f, 0.02f}, {0.06f, 0.11f, 0.08f}, 0.028f);
    }
    // Slightly wider than the head and reaching further back, so that it covers the skin there
    // instead of sharing a plane with it.
    head.SetColor(kHair).AddRoundedBox({0, 0.29f, -0.135f}, {0.55f, 0.34f, 0.23f}, 0.07f);
    AddFace(head);

    // The brim lies 0.035 forward of the middle and so juts out further over the face than at the
    // back.
    head.SetColor(kHat).AddRoundedBox({0, 0.41f, 0.035f}, {0.62f, 0.045f, 0.64f}, 0.022f);
    head.AddRoundedBox({0, 0.44f, -0.005f}, {0.57f, 0.1f, 0.52f}, 0.04f);
    head.AddRoundedBox({0, 0.49f, -0.005f}, {0.53f, 0.2f, 0.48f}, 0.1f, 4);
    head.AddRoundedBox({0, 0.52f, -0.005f}, {0.1f, 0.2f, 0.52f}, 0.05f);
    return head;
}

/// From the feet up.
MeshBuilder Torso() {
    MeshBuilder torso;
    torso.SetColor(kShirt).AddRoundedBox({0, 0.95f, 0}, {0.5f, 0.5f, 0.3f}, 0.07f);
    // A little larger than the shirt all round. Faces in the same plane would flicker.
    torso.SetColor(kDenim).AddRoundedBox({0, 0.71f, 0}, {0.52f, 0.3f, 0.325f}, 0.06f);
    torso.AddRoundedBox({0, 0.9f, 0}, {0.32f, 0.26f, 0.325f}, 0.02f);
    torso.SetColor(kPocket).AddRoundedBox({0, 0.88f, 0.16f}, {0.15f, 0.1f, 0.02f}, 0.01f);
    for (const float side : kSides) {
        torso.SetColor(kDenim).AddRoundedBox({side * 0.125f, 1.08f, 0}, {0.07f, 0.26f, 0.32f}, 0.033f);
        torso.SetColor(kHat).AddSphere({side * 0.125f, 1.0f, 0.16f}, 0.026f, 6);
    }
    return torso;
}

/// From the shoulder down.
MeshBuilder Arm() {
    MeshBuilder arm;
    arm.SetColor(kShirt).AddRoundedBox({0, -0.09f, 0}, {0.17f, 0.32f, 0.19f}, 0.06f);
    arm.SetColor(kSkin).AddRoundedBox({0, -0.3f, 0}, {0.125f, 0.26f, 0.14f}, 0.05f);
    // The hand, in the skin colour set for the forearm.
    arm.AddSphere({0, -0.45f, 0}, 0.088f, 8);
    return arm;
}

/// From the hip down.
MeshBuilder Leg() {
    MeshBuilder leg;
    leg.SetColor(kDenim).AddRoundedBox({0, -0.23f, 0}, {0.215f, 0.54f, 0.24f}, 0.05f);
    leg.SetColor(kPocket).AddRoundedBox({0, -0.45f, 0}, {0.23f, 0.07f, 0.255f}, 0.03f);
    // The sole ends at -0.62, and BuildAvatar puts the hip at 0.62, so the figure stands on its
    // origin. The boot is moved forward to give it a toe.
    leg.SetColor(kLeather).AddRoundedBox({0, -0.545f, 0.035f}, {0.225f, 0.15f, 0.33f}, 0.055f);
    return leg;
}

std::shared_ptr<Material> Lacquer() {
    std::shared_ptr<Material> lacquer = Material::Lit(kWarmth);
    lacquer->SetFloat("_Gloss", 0.3f);
    return lacquer;
}

} // namespace

PlayerAnimator& BuildAvatar(Node& node) {
    const std::shared_ptr<Material> lacquer = Lacquer();
    const auto addPiece = [&](std::string name, std::shared_ptr<Mesh> mesh, Vector3 joint) -> Node& {
        Node& piece = node.AddChild(std::move(name));
        // The mesh has its joint at the origin, so turning the piece's node swings it about the
        // shoulder, hip or neck.
        piece.SetLocalPosition(joint);
        piece.AddComponent<MeshRenderer>(std::move(mesh), lacquer);
        return piece;
    };
    // Arm and Leg are the same on their left and right, so one mesh serves both sides.
    const std::shared_ptr<Mesh> arm = Arm().Build();
    const std::shared_ptr<Mesh> leg = Leg().Build();

    // The torso is not handed to the animator.
    addPiece("Torso", Torso().Build(), {});
    auto& animator = node.AddComponent<PlayerAnimator>();
    animator.head = addPiece("Head", Head().Build(), {0, 1.19f, 0});
    animator.leftArm = addPiece("LeftArm", arm, {-0.325f, 1.11f, 0});
    animator.rightArm = addPiece("RightArm", arm, {0.325f, 1.11f, 0});
    animator.leftLeg = addPiece("LeftLeg", leg, {-0.125f, 0.62f, 0});
    animator.rightLeg = addPiece("RightLeg", leg, {0.125f, 0.62f, 0});
    return animator;
}

void BuildAvatarHeadset(Node& node) {
    MeshBuilder head = Head();
    head.SetColor(Color::White()).AddRoundedBox({0, kEyeHeight, kFace}, {0.46f, 0.19f, 0.16f}, 0.05f);
    head.SetColor(kGlass).AddRoundedBox({0, kEyeHeight, kFace + 0.07f}, {0.38f, 0.12f, 0.04f}, 0.02f);
    // The strap. It is wider than the hair, 0.57 against 0.55, and reaches just behind it, so it
    // shows all the way round.
    head.SetColor(kInk).AddRoundedBox({0, kEyeHeight + 0.03f, -0.015f}, {0.57f, 0.06f, 0.49f}, 0.03f);

    Node& model = node.AddChild("Goggled");
    // Brings the point between the eyes, on the front of the face, to the node's origin.
    model.SetLocalPosition({0, -kEyeHeight, -kFace});
    model.AddComponent<MeshRenderer>(head.Build(), Lacquer());
}

} // namespace Brickvale
