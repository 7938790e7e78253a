#include "content/scenes/workshop/AvatarsScene.h"

#include "content/biomes/TerrainBuilder.h"
#include "content/blocks/BlockCatalogue.h"
#include "content/scenes/AudioScene.h"
#include "content/scenes/Avatar.h"
#include "content/scenes/DaySky.h"
#include "content/scenes/Environment.h"
#include "content/scenes/GameScene.h"
#include "content/scenes/NetworkScene.h"
#include "content/scenes/ScreenDevices.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Application.h"
#include "engine/core/Error.h"
#include "engine/gui/GuiDevice.h"
#include "engine/input/Input.h"
#include "engine/input/WindowInput.h"
#include "engine/network/NetworkIdentity.h"
#include "engine/network/NetworkManager.h"
#include "engine/network/NetworkTransform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Drawable.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "input/InputEnumerator.h"
#include "input/InputSimplifier.h"
#include "net/transport/KVKcpTransport.h"
#include "presentation/KVEnvironment.h"
#include "session/BlockCharacterController.h"
#include "session/BlockPlayerModelMotor.h"
#include "session/CommandLine.h"
#include "session/JumpScript.h"
#include "session/PlayerAnimator.h"
#include "session/PlayerComponentInfo.h"
#include "session/PlayerModelMotor.h"
#include "session/Weapon.h"
#include "session/Weapons.h"
#include "tools/AvatarSwap.h"
#include "tools/SessionStatusLine.h"
#include "ui/FollowSmooth.h"
#include "world/generators/TerrainGenBase.h"
#include "world/terrain/ChunkTerrain.h"

using namespace Engine;

namespace Brickvale {
namespace {

constexpr int kFlatGeneratorIndex = 1;
/// Of the flat world's grass; the course stands on it.
constexpr int kGround = 8;
constexpr Vector3 kStart{8.5f, kGround + 1, 4.5f};
constexpr int kVisibilityRange = 5;
constexpr float kNoon = 12 * 60;

constexpr Vector3 kOlderStart{4.5f, kGround + 1, 2.5f};
constexpr Vector3 kJumpPad{4.5f, kGround + 1, 0.5f};
constexpr float kEyeHeight = 1.6f;
/// Few shots, so that the click of the empty magazine and the reload come soon.
constexpr int kMagazine = 6;

constexpr uint32_t kStone = 7;
constexpr uint32_t kWater = 9;
constexpr uint32_t kGlass = 20;
constexpr uint32_t kStairs = 404;

/// A guest's figure starts this far along the course from the host's, facing it.
constexpr float kGuestDistance = 2.5f;
constexpr int kMaxFigures = 8;

void AddDevices(Application& app, const GameSetup& setup) {
    AddScreenDevices(app, setup.window);
    app.AddDevice<Physics>();
    app.AddDevice<GuiDevice>();
    app.AddDevice<AudioDevice>(setup.window.backend == WindowBackend::Desktop ? AudioOutput::Speakers
                                                                              : AudioOutput::None);
}

void AddInput(Node& root) {
    Node& node = root.AddChild("Input");
    node.AddComponent<InputEnumerator>();
    auto& input = node.AddComponent<InputSimplifier>();
    // The older figure reads only the pads, so the keyboard counts as one.
    input.AssignGamePadToPlayerSlot(input.keyboard, 0);
    input.OnGamepadConnected.Subscribe(
        input, [&input](int slot, KVGamePadProxy& gamePad) { input.AssignGamePadToPlayerSlot(gamePad, slot); });
}

void Fill(ChunkTerrain& terrain, Vector3Int low, Vector3Int high, uint32_t cell) {
    for (int x = low.x; x <= high.x; ++x) {
        for (int y = low.y; y <= high.y; ++y) {
            for (int z = low.z; z <= high.z; ++z) {
                // An edit of a cell that is not loaded would be lost.
                const Vector3 place = ToFloat(Vector3Int(x, y, z));
                terrain.LoadForEditing(place);
                terrain.SetBlock(place, cell);
            }
        }
    }
}

/// Along +z from the start: single steps up to a ledge, a wall too high to step, a pit, a low tunnel, a pool, a ramp
/// of stairs and a glass pillar to walk round.
void BuildCourse(ChunkTerrain& terrain) {
    constexpr int g = kGround + 1;
    for (int step = 0; step < 3; ++step) {
        Fill(terrain, {6, g, 8 + step}, {10, g + step, 8 + step}, kStone);
    }
    Fill(terrain, {6, g, 11}, {10, g + 2, 13}, kStone);
    Fill(terrain, {4, g, 16}, {12, g + 1, 16}, kStone);
    Fill(terrain, {7, g - 3, 18}, {9, g - 1, 20}, 0);
    Fill(terrain, {12, g, 6}, {16, g + 2, 6}, kStone);
    Fill(terrain, {12, g, 8}, {16, g + 2, 8}, kStone);
    Fill(terrain, {12, g + 2, 6}, {16, g + 2, 8}, kStone);
    Fill(terrain, {1, g - 2, 6}, {4, g - 1, 10}, kWater);
    for (int step = 0; step < 4; ++step) {
        Fill(terrain, {1, g + step, 13 + step}, {2, g + step, 13 + step}, kStairs);
        Fill(terrain, {1, g, 13 + step}, {2, g + step - 1, 13 + step}, kStone);
    }
    Fill(terrain, {13, g, 12}, {13, g + 4, 12}, kGlass);
}

/// Carries the figure's head: the motor turns it where the figure looks, and the animator sways the head within it, so
/// that the two add up whichever of them comes later in the frame.
Node& AddLookPivot(const PlayerAnimator& figure) {
    Node& head = *figure.head;
    Node& pivot = figure.GetNode().AddChild("Look");
    pivot.SetLocalPosition(head.LocalPosition());
    head.SetParent(pivot, Keep::LocalPose);
    head.SetLocalPosition({});
    return pivot;
}

/// A figure with its eyes in the neck's camera place, 1.6 above the feet.
BlockPlayerModelMotor& BuildBlockAvatar(Node& avatar, ChunkTerrain& terrain) {
    auto& controller = avatar.AddComponent<BlockCharacterController>();
    controller.terrain = terrain;
    controller.radius = 0.35f;
    controller.height = 1.8f;
    controller.center = Vector3::Up() * 0.9f;
    // Checking every move keeps the ground under the feet in every frame, and so lets every press of jump count.
    controller.lowerCollisionPrecision = false;

    auto& motor = avatar.AddComponent<BlockPlayerModelMotor>();
    PlayerAnimator& figure = BuildAvatar(avatar.AddChild("Figure"));
    Node& shoulders = avatar.AddChild("Shoulders");
    shoulders.SetLocalPosition(Vector3::Up());
    motor.mainTransform = avatar;
    motor.headTransform = AddLookPivot(figure);
    motor.armatureTransform = figure.GetNode();
    motor.neckTransform = motor.fwdTransform = shoulders.AddChild("Neck");
    motor.camAttachTransform = motor.neckTransform->AddChild("CamAttach");
    motor.camAttachTransform->SetLocalPosition(Vector3::Up() * 0.3f);
    motor.limitingBounds = Bounds{{-200, -20, -200}, {200, 120, 200}};
    return motor;
}

void AddBox(Node& node, Vector3 size, Color color) {
    node.AddComponent<MeshRenderer>(MeshBuilder().AddBox({}, size).Build(), Material::Unlit(color));
}

/// The launcher of the older figure: a pad on the ground with a trigger above it.
void BuildJumpPad(Node& root) {
    Node& pad = root.AddChild("JumpPad");
    pad.SetLocalPosition(kJumpPad);
    auto& trigger = pad.AddComponent<BoxCollider>(Vector3(1, 0.5f, 1), Vector3(0, 0.25f, 0));
    trigger.SetTrigger(true);
    pad.AddComponent<JumpScript>();
    AddBox(pad.AddChild("Plate"), {0.9f, 0.06f, 0.9f}, Color::FromHex(0xFF7A3D));
}

/// A gun in the view of the older figure's head, which fires at each click.
void BuildWeapons(Node& head, PlayerModelMotor& motor) {
    auto& registry = head.AddChild("Weapons").AddComponent<Weapons>();
    Node& gun = registry.GetNode().AddChild("Blaster");
    gun.SetLocalPosition({-0.22f, -0.3f, -0.7f});
    auto& weapon = gun.AddComponent<Weapon>();
    weapon.magazine = weapon.capacity = kMagazine;
    weapon.weaponModel = gun;
    AddBox(gun, {0.08f, 0.1f, 0.35f}, Color::FromHex(0x3D6BFF));
    motor.FirePressed.Subscribe(weapon, [&weapon] { weapon.Fire(); });
    motor.FireReleased.Subscribe(weapon, [&weapon] { weapon.Released(); });
}

/// On the engine's controller. Its head is a pivot at the eyes, turned round as the motor expects.
PlayerModelMotor& BuildOlderAvatar(Node& avatar, Camera& eye) {
    avatar.SetLocalPosition(kOlderStart);
    auto& controller = avatar.AddComponent<CharacterController>(0.3f, 1.8f);
    controller.stepOffset = 0.3f;
    auto& motor = avatar.AddComponent<PlayerModelMotor>();
    motor.hasControl = false;
    motor.mainTransform = avatar;
    BuildAvatar(avatar.AddChild("Figure"));
    Node& head = avatar.AddChild("HeadPivot");
    head.SetLocalPosition(Vector3::Up() * kEyeHeight);
    motor.headTransform = head;
    motor.CamAttachOffset = {};
    motor.CamAttachRotation = {0, 180, 0};
    BuildWeapons(head, motor);

    auto& info = avatar.AddComponent<PlayerComponentInfo>();
    info.playerObject = avatar;
    info.playerCam = eye;
    info.CamParentNonVR = head;
    return motor;
}

struct World {
    Camera& eye;
    ChunkTerrain& terrain;
};

World BuildWorld(Node& root) {
    Camera& eye = root.AddChild("Eye").AddComponent<Camera>();
    eye.isMain = eye.allowHdr = eye.postProcessing = true;
    eye.fieldOfView = 75;
    eye.nearClip = 0.05f;
    SetUpPictureQuality(eye);

    const TerrainObjects world = AddTerrain(root, AddBlockCatalogue(root));
    ChunkTerrain& terrain = world.terrain;
    terrain.visibilityRange = kVisibilityRange;
    terrain.terrainGenerator = world.generators.at(kFlatGeneratorIndex);
    terrain.TerrainFinishBuild.SubscribeOnce(terrain, [&terrain] { BuildCourse(terrain); });

    KVEnvironment& environment = AddDaySky(root);
    environment.playerCam = eye;
    environment.timeScale = 0;
    environment.timeOfDay = kNoon;
    AddInput(root);
    return {eye, terrain};
}

void BuildFigures(Node& root, const World& world) {
    Node& avatar = root.AddChild("BlockAvatar");
    avatar.SetLocalPosition(kStart + Vector3::Up() * 3.0f);
    world.terrain.target = avatar;
    BlockPlayerModelMotor& blockMotor = BuildBlockAvatar(avatar, world.terrain);
    blockMotor.AttachCamera(world.eye.GetNode());
    PlayerModelMotor& olderMotor = BuildOlderAvatar(root.AddChild("OlderAvatar"), world.eye);
    BuildJumpPad(root);

    auto& swap = root.AddChild("AvatarSwap").AddComponent<AvatarSwap>();
    swap.blockAvatar = blockMotor;
    swap.olderAvatar = olderMotor;
    swap.eye = world.eye.GetNode();
    swap.terrain = world.terrain;
    swap.blockAvatarHead = blockMotor.headTransform;
    swap.olderAvatarHead = olderMotor.GetNode().GetComponentInChildren<PlayerAnimator>(Inactive::Include)->head;
}

Node& AddStart(Node& root, std::string name, Vector3 place, float yaw) {
    Node& start = root.AddChild(std::move(name));
    start.SetPosition(place);
    start.SetRotation(Quaternion::FromAngleAxis(yaw, Vector3::Up()));
    start.AddComponent<NetworkStartPosition>();
    return start;
}

/// Only its owner moves it; its network transform carries its body to the others, and its motor its head.
void BuildSessionFigure(Node& figure, ChunkTerrain& terrain) {
    figure.AddComponent<NetworkTransform>();
    BuildBlockAvatar(figure, terrain);
}

NetworkManager& AddSession(Node& root, const GameSetup& setup, ChunkTerrain& terrain) {
    Node& node = root.AddChild("Session");
    auto& kcp = node.AddComponent<KVKcpTransport>();
    kcp.port = setup.deployment.port;
    auto& manager = node.AddComponent<NetworkManager>();
    manager.transport = GameTransport(node, kcp, setup.deployment);
    manager.maxConnections = kMaxFigures;
    manager.autoCreatePlayer = true;
    manager.playerPrefab = {"BlockFigure", [&terrain](Node& figure) { BuildSessionFigure(figure, terrain); }};
    return manager;
}

/// Once this peer's own figure is there, the eye looks out of it, facing where it was put, and the terrain streams
/// round it. The eye follows rather than rides along, so that it outlives the figure when the session ends.
void FollowOwnFigure(Application& app, NetworkManager& manager, const World& world) {
    auto& follower = world.eye.GetNode().AddComponent<FollowSmooth>();
    follower.offsetVec = Vector3::Zero();
    follower.adaptionSpeed = follower.rotAdaptionSpeed = FollowSmooth::kRigid;
    app.FrameStarted.Subscribe(manager, [&manager, &follower, &terrain = world.terrain] {
        NetworkIdentity* own = manager.Client().LocalPlayer();
        if (follower.target || own == nullptr) {
            return;
        }
        Node& figure = own->GetNode();
        auto& motor = *figure.GetComponent<BlockPlayerModelMotor>();
        motor._yaw = figure.Rotation().ToEuler().y;
        follower.target = motor.camAttachTransform;
        terrain.target = figure;
        AvatarSwap::ShowHead(motor.headTransform, false);
    });
}

void StartSession(Application& app, const GameSetup& setup, const AvatarsSession& session) {
    const bool hosts = session.role == AvatarsSession::Role::Host;
    NetworkManager* manager = nullptr;
    app.GetScene().Build([&](Node& root) {
        const World world = BuildWorld(root);
        Node& hostStart = AddStart(root, "HostStart", kStart, 0);
        Node& guestStart = AddStart(root, "GuestStart", kStart + Vector3::Forward() * kGuestDistance, 180);
        // Until this peer's figure is there, the eye looks out from where it will stand.
        Node& start = hosts ? hostStart : guestStart;
        world.terrain.target = start;
        world.eye.GetNode().SetPosition(start.Position() + Vector3::Up() * kEyeHeight);
        world.eye.GetNode().SetRotation(start.Rotation());
        manager = &AddSession(root, setup, world.terrain);
        FollowOwnFigure(app, *manager, world);
        auto& status = root.AddChild("SessionStatus").AddComponent<SessionStatusLine>();
        status.manager = *manager;
        status.host = hosts ? "" : fmt::format("{}:{}", session.host.host, session.host.port);
    });
    if (hosts) {
        manager->StartHost();
    } else {
        manager->StartClient({std::string(KVKcpTransport::kScheme), session.host.host, session.host.port});
    }
}

} // namespace

AvatarsSession AvatarsSession::FromCommandLine(const Deployment& deployment) {
    const std::optional<std::string> join = GetArg("-join");
    const bool host = GetArg("-host").has_value();
    if (host && join) {
        throw DataError("The figures' scene either hosts (-host) or joins (-join ADDRESS), not both");
    }
    if (host) {
        return {.role = Role::Host};
    }
    if (!join) {
        return {};
    }
    const std::optional<HostAndPort> address = HostAndPort::Parse(*join, deployment.port);
    if (!address) {
        throw DataError("-join needs the host's address, as in -join 127.0.0.1 or -join 127.0.0.1:7777");
    }
    return {.role = Role::Guest, .host = *address};
}

void BuildAvatarsScene(Application& app, const GameSetup& setup) {
    BuildAvatarsScene(app, setup, AvatarsSession::FromCommandLine(setup.deployment));
}

void BuildAvatarsScene(Application& app, const GameSetup& setup, const AvatarsSession& session) {
    AddDevices(app, setup);
    if (session.role != AvatarsSession::Role::Offline) {
        StartSession(app, setup, session);
        return;
    }
    app.GetScene().Build([](Node& root) { BuildFigures(root, BuildWorld(root)); });
}

} // namespace Brickvale
