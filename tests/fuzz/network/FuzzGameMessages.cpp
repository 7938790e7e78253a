#include "content/scenes/GameScene.h"
#include "engine/core/Application.h"
#include "engine/network/transport/Transport.h"
#include "fuzz/network/Pieces.h"
#include "net/BrickvaleNetManager.h"
#include "support/TemporaryFolder.h"
#include "support/network/BareGuest.h"

using namespace Brickvale;
using namespace Engine;
using namespace Testing;

namespace {

constexpr float kFrameSeconds = 0.05f;

/// Too costly to build for each input, so all inputs visit the same one.
struct RunningHost {
    TemporaryFolder dataHome;
    Application app;

    RunningHost() {
        SilenceLog();
        setenv("XDG_DATA_HOME", dataHome.Path().c_str(), 1);
        GameLogic& hub = BuildGame(app, {.deployment = {.port = 0, .master = {"127.0.0.1", 9}},
                                         .visibilityRange = 6,
                                         .window = {.backend = WindowBackend::None}});
        app.Step(kFrameSeconds);
        BrickvaleNGProject flat;
        flat.terrainGeneratorIndex = static_cast<int>(TerrainGenerationType::TG_FlatLand);
        hub.CreateNew("Fuzz", &flat);
        hub.StartLANLobby();
        while (!hub.mainPlayerLogic) {
            app.Step(kFrameSeconds);
        }
        hub.LoadSlotInternal("Fuzz", true);
        while (!hub.InGame()) {
            app.Step(kFrameSeconds);
        }
        hub.remoteView = true;
    }
};

} // namespace

/// Each piece is a guest's message. What the server passes on also reaches the client handlers of the host itself.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static RunningHost& host = *new RunningHost;
    BareGuest guest(BrickvaleNetManager::Instance()->transport->ServerUri().port);
    const auto frame = [&] {
        guest.Pump();
        host.app.Step(kFrameSeconds);
    };
    while (guest.IsActive() && guest.PlayerId() == 0) {
        frame();
    }
    for (const ByteSpan piece : Pieces(data, size)) {
        // An input cannot know the network id that its player will be given.
        NetWriter message;
        message.WriteRaw(piece.first(std::min<size_t>(piece.size(), 1)));
        if (!piece.empty() && (piece[0] == StateMessage::kId || piece[0] == CallMessage::kId)) {
            NetWrite(message, guest.PlayerId());
        }
        message.WriteRaw(piece.subspan(std::min<size_t>(piece.size(), 1)));
        guest.Send(std::make_shared<const Bytes>(message.Take()));
        frame();
    }
    return 0;
}
