/*
 * Two developer aids and a round trip check of the cipher. The panorama borrows screenCaptureCam,
 * points it along six directions from the viewer's eyes and joins the pictures into one strip.
 */
#include "engine/core/Paths.h"
#include "engine/formats/Image.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTarget.h"
#include "input/vr/VRManager.h"
#include "session/GameLogic.h"
#include "storage/KVPlatformSpecific.h"

#include <fmt/chrono.h>

using namespace Engine;
using namespace KVCommon;

namespace Brickvale {

void GameLogic::CaptureTestThumbnail() {
    WriteThumbnail(DataFolder() / "test.jpg");
}

void GameLogic::CapturePanorama() {
    constexpr int kFaceSize = 1024;
    constexpr float kQuarterTurn = 90.0f;
    constexpr Vector3 kFaceAngles[] = {{0, 90, 0}, {0, -90, 0}, {-90, 0, 0}, {90, 0, 0}, {0, 0, 0}, {0, 180, 0}};

    const Node& eyes = VRManager::Instance()->centerEyeCam->GetNode();
    // The heading snaps to the nearest quarter turn: at 130 degrees, 130 / 90 = 1.44 rounds to 1,
    // which gives 90.
    const float heading = Round(eyes.Rotation().ToEuler().y / kQuarterTurn) * kQuarterTurn;
    Camera& camera = *screenCaptureCam;
    const auto thumbnailTarget = std::exchange(camera.target, std::make_shared<RenderTarget>(kFaceSize, kFaceSize));
    // A quarter turn of view on a square target lets the six faces meet edge to edge. The former
    // target and angle are kept to be put back below.
    const float thumbnailFieldOfView = std::exchange(camera.fieldOfView, kQuarterTurn);

    Image strip(kFaceSize * std::size(kFaceAngles), kFaceSize);
    for (int left = 0; const Vector3 angles : kFaceAngles) {
        camera.GetNode().SetPose(eyes.Position(), Quaternion::FromEuler(angles + Vector3::Up() * heading));
        camera.Render();
        // The exchange yields the old offset and then advances it, so the faces land at 0, 1024
        // and so on up to 5120.
        strip.Paste(camera.target->ReadPixels(), std::exchange(left, left + kFaceSize), 0);
    }
    camera.target = thumbnailTarget;
    camera.fieldOfView = thumbnailFieldOfView;

    const std::string name = fmt::format("cubemap_{:%Y%m%d_%H%M%S}.png", fmt::localtime(std::time(nullptr)));
    SavePng(strip, ProgramFolder().parent_path() / name);
}

void GameLogic::TestCipher() {
    constexpr size_t kBlockBytes = 16;
    const Bytes sample{1, 2, 3, 4, 5, 6, 7, 8, 9};
    const Bytes key = KVPlatformSpecific::GetRandomBytes(kBlockBytes);
    const Bytes nonce = KVPlatformSpecific::GetRandomBytes(kBlockBytes);
    // Key and nonce are new on each call, so only the round trip can be compared, not the
    // encrypted bytes.
    BV_ASSERT(KVPlatformSpecific::Decrypt(nonce, KVPlatformSpecific::Encrypt(nonce, sample, key), key) == sample);
}

} // namespace Brickvale
