#include "net/screens/SendScreenShot.h"

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTarget.h"
#include "net/BrickvaleNetManager.h"
#include "session/GameLogic.h"
#include "session/PlayerLogic.h"

using namespace Engine;

namespace Brickvale {
namespace {

constexpr int kJpegQuality = 75;

} // namespace

void SendScreenShot::OnUpdate() {
    const GameLogic& hub = *GameLogic::Instance();
    mTimeSince += Time::UnscaledDelta();
    if (mTimeSince <= syncInterval || !hub.remoteView || !hub.IsNetworkActive() || !hub.mainPlayerLogic) {
        return;
    }
    mTimeSince = std::fmod(mTimeSince, syncInterval);

    Camera& camera = *GetNode().GetComponent<Camera>();
    camera.Render();
    BrickvaleNetManager::Instance()->Client().Send(
        BrickvaleNetwork::ScreenshotMessage{.playerNetID = hub.mainPlayerLogic->GetNetId(),
                                            .imgData = EncodeJpeg(camera.target->ReadPixels(), kJpegQuality)});
}

} // namespace Brickvale
