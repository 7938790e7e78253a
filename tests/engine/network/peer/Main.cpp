// A guest in a process of its own: `network-test-peer PORT NICKNAME`. It prints each pawn whenever it changes.

#include "engine/core/Application.h"
#include "support/network/SampleSession.h"

using namespace Engine;
using namespace Testing;

int main(int argc, char** argv) {
    BV_ASSERT(argc == 3);
    Application app;
    app.SetTargetFrameRate(60);
    SamplePeer& peer = SamplePeer::Create(app.GetScene().Root());
    peer.StartClient({"kcp", "127.0.0.1", static_cast<uint16_t>(std::stoi(argv[1]))});

    std::string printed;
    app.FrameStarted.Subscribe(peer, [&] {
        // The name test keeps the command from going out in each frame: once the pawn reads back
        // as argv[2], the block is skipped. Until there is a pawn, own is null.
        if (Pawn* own = peer.OwnPawn(); own && own->nickname.Get() != argv[2]) {
            own->nickname = argv[2];
            own->CmdAddScore(5);
        }
        std::string line = "pawns:";
        for (const Pawn* pawn : peer.spawnParent->GetComponentsInChildren<Pawn>()) {
            line += fmt::format(" {}={}", pawn->nickname.Get(), pawn->score.Get());
        }
        // exchange stores the new line and returns the old one. The line goes in as an lvalue, so
        // it is copied and still whole for the log.
        if (line != std::exchange(printed, line)) {
            Log::Info("{}.", line);
        }
        if (!peer.IsNetworkActive()) {
            app.RequestQuit();
        }
    });
    return app.Run();
}
