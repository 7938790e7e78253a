/*
 * Turns the stops of `demo.json` into camera flights that DemoFuncs can show. For each stop
 * AddPath makes an inactive path with its control points, a world package from Level if the stop
 * names a generator, and a recording from Walk for each walker. All paths move the same camera,
 * which AddCamera models on the player's eyes. The world and the walkers are written in the binary
 * forms of saved data, so the byte order and the types written here have to match what reads them.
 * BuildDemoShow needs the hub's terrain and the eye camera, so both must exist before it runs.
 */
#include "content/scenes/DemoShow.h"

#include "content/scenes/PlayerTemplate.h"
#include "engine/core/Paths.h"
#include "engine/formats/Files.h"
#include "engine/formats/MemoryStream.h"
#include "engine/formats/Zip.h"
#include "engine/math/Scalar.h"
#include "engine/render/Camera.h"
#include "foundation/BinaryDataContainer.h"
#include "input/vr/VRManager.h"
#include "presentation/CameraPath.h"
#include "session/GameLogic.h"
#include "session/PlayerAnimator.h"
#include "session/PlayerRecorder.h"
#include "storage/BrickvaleNGProject.h"
#include "storage/StreamHelpers.h"
#include "tools/demo/DemoFuncs.h"
#include "ui/UiLayer.h"

#include <nlohmann/json.hpp>

#include <cmath>

using namespace Engine;
using json = nlohmann::json;
namespace IO = KVCommon::StreamHelpers;
using Type = Brickvale::PlayerRecorder::RecorderEventType;

namespace Brickvale {

namespace {

/// Of a walker's recording: how often it notes where it is.
constexpr float kPoseSeconds = 0.1f;
constexpr int kBlocksARound = 4;

// Reads the first three entries and ignores others, so it also takes a path point, which carries
// two angles after its position.
Vector3 VectorOf(const json& value) {
    return {value.at(0).get<float>(), value.at(1).get<float>(), value.at(2).get<float>()};
}

/// An unedited world of that generator and seed, as a world package.
std::shared_ptr<const KVCommon::BinaryDataContainer> Level(int generator, int seed) {
    // Only generator and seed are set; the other settings of the project keep their defaults.
    BrickvaleNGProject project;
    project.terrainGeneratorIndex = generator;
    project.terrainSeed = seed;
    MemoryStream info;
    project.Save(info);

    // A terrain stream without chunk records: byte 0, the chunk size, and a count of 0.
    MemoryStream terrain;
    IO::WriteByte(terrain, 0);
    for (const int32_t size : {16, 512, 16, 0}) {
        IO::WriteInt32(terrain, size);
    }
    // The first entry describes the world and the second holds its changed chunks, here none. The
    // land thus comes from generator and seed alone.
    const ZipEntry entries[] = {{"projectstream", info.Data(), 0}, {"datastream", terrain.Data(), 0}};
    auto level = std::make_shared<KVCommon::BinaryDataContainer>();
    level->mSerializedData = WriteZip(entries);
    return level;
}

// Starts an event. No length is stored, so the type alone tells how much follows: one integer for
// Direction, a vector for Pos, a quaternion for Rot, and a vector with an unsigned integer for
// Block.
void WriteHeader(MemoryStream& events, float time, Type type) {
    IO::WriteFloat(events, time);
    IO::WriteInt32(events, static_cast<int32_t>(type));
}

/// A player who walks once round a circle, laying a block at each quarter.
std::shared_ptr<const KVCommon::BinaryDataContainer> Walk(const json& walker) {
    const Vector3 centre = VectorOf(walker.at("centre"));
    const auto radius = walker.at("radius").get<float>();
    const auto seconds = walker.at("seconds").get<float>();
    const auto block = walker.at("block").get<uint32_t>();
    MemoryStream events;
    WriteHeader(events, 0, Type::Direction);
    IO::WriteInt32(events, static_cast<int32_t>(PlayerAnimator::Direction::Straight));
    // A walk of 20 seconds gives 200 steps. The loop includes both ends and writes 201 poses, so
    // that the last one closes the circle.
    const int poses = static_cast<int>(seconds / kPoseSeconds);
    for (int pose = 0; pose <= poses; ++pose) {
        const float time = static_cast<float>(pose) * kPoseSeconds;
        const float angle = 2 * kPi * time / seconds;
        // The walk starts on the negative z side of the centre and reaches the positive x side
        // after a quarter of the time. The height stays that of the centre.
        const Vector3 offset{std::sin(angle) * radius, 0, -std::cos(angle) * radius};
        WriteHeader(events, time, Type::Pos);
        IO::WriteVector3(events, centre + offset);
        WriteHeader(events, time, Type::Rot);
        IO::WriteQuaternion(events, Quaternion::FromEuler(0, angle * kRadiansToDegrees + 90, 0));
        // With 200 poses this holds at 50, 100, 150 and 200. Pose 0 is left out, because it is the
        // same spot as the last one.
        if (pose % (poses / kBlocksARound) == 0 && pose > 0) {
            WriteHeader(events, time, Type::Block);
            // The factor puts the block outside the circle, out of the walker's way, and Floor
            // moves it to a whole cell. With a radius of 6 round x = 0, the first block lands at
            // 7.2 and so in cell 7.
            IO::WriteVector3(events, Floor(centre + offset * 1.2f));
            IO::WriteUInt32(events, block);
        }
    }
    WriteHeader(events, seconds, Type::Direction);
    IO::WriteInt32(events, static_cast<int32_t>(PlayerAnimator::Direction::Idle));
    return PlayerRecorder::Package(events.Data());
}

KVCommon::CameraPath& AddPath(Node& show, const json& stop, Node& camera) {
    Node& node = show.AddChild("Path_" + stop.at("name").get<std::string>());
    // Comes before the components are added, so that the path does not run while the scene is
    // still being built.
    node.SetActive(false);
    for (const json& point : stop.at("points")) {
        Node& child = node.AddChild("Point");
        child.AddComponent<KVCommon::CameraPathControlPoint>();
        child.SetLocalPosition(VectorOf(point));
        child.SetLocalRotation(Quaternion::FromEuler(point.at(3).get<float>(), point.at(4).get<float>(), 0));
    }
    auto& path = node.AddComponent<KVCommon::CameraPath>();
    path.SetEnabled(false);
    path.pathObject = camera;
    path.pathTime = stop.at("pathTime").get<float>();
    // The generator is optional, but a stop that names one must name a seed too, or the lookup
    // throws.
    if (stop.contains("generator")) {
        path.levelData = Level(stop.at("generator").get<int>(), stop.at("seed").get<int>());
    }
    for (const json& walker : stop.value("walkers", json::array())) {
        path.recordedPlayback.push_back(Walk(walker));
    }
    return path;
}

/// Flies in place of the player's eyes.
Node& AddCamera(Node& show, const Camera& eyes) {
    Node& node = show.AddChild("DemoCamera");
    node.SetActive(false);
    Camera& camera = node.AddComponent<Camera>();
    // The interface layer is taken out, so the flight does not show the player's panels. Mask and
    // lens values are copied once and do not follow later changes to the eyes.
    camera.cullingMask = eyes.cullingMask & ~MaskOf(kUiLayer);
    camera.fieldOfView = eyes.fieldOfView;
    camera.nearClip = eyes.nearClip;
    camera.farClip = eyes.farClip;
    return node;
}

} // namespace

void BuildDemoShow(GameLogic& hub) {
    const json stops = json::parse(ReadTextFile(AssetPath("scenes/demo.json"))).at("stops");
    hub.GetNode().AddChild("Demo", [&](Node& show) {
        auto& demo = show.AddComponent<DemoFuncs>();
        demo.terrain = hub.terrain;
        demo.demoPlayerPrefab = PlayerTemplate();
        Node& camera = AddCamera(show, *VRManager::Instance()->centerEyeCam);
        for (const json& stop : stops) {
            const float skyTime = stop.at("skyTime").get<float>();
            const float skyTimeMulti = stop.at("skyTimeMulti").get<float>();
            // The stops keep the order of the file.
            demo.scenePaths.push_back({stop.at("name"), AddPath(show, stop, camera), skyTime, skyTimeMulti});
        }
    });
}

} // namespace Brickvale
