#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "foundation/BinaryDataContainer.h"
#include "session/PlayerRecorder.h"

#include <cmath>

using namespace Brickvale;
using namespace Engine;

namespace {

/// A body that plays recordings, alone in its scene: there is no player and no terrain to change.
struct Stage {
    Application app;
    PlayerRecorder* recorder = nullptr;

    Stage() {
        Log::SetHandler([](Log::Level, std::string_view) {});
        app.GetScene().Build([&](Node& root) { recorder = &root.AddChild("Body").AddComponent<PlayerRecorder>(); });
        app.Step(0.0f);
    }
};

Stage& TheStage() {
    // Never destroyed: the fuzzer ends the process without unwinding.
    static Stage* const stage = new Stage;
    return *stage;
}

} // namespace

/// A recording, an event stream in its archive or an archive as it comes, plays to its end in a few long frames and
/// leaves the body somewhere real. The first byte chooses which.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    Stage& stage = TheStage();
    const ByteSpan rest(data + 1, size - 1);
    if (data[0] & 1) {
        stage.recorder->playbackData = PlayerRecorder::Package(rest);
    } else {
        auto archive = std::make_shared<KVCommon::BinaryDataContainer>();
        archive->mSerializedData.assign(rest.begin(), rest.end());
        stage.recorder->playbackData = archive;
    }
    stage.recorder->Play();
    for (int frame = 0; frame < 3; ++frame) {
        stage.app.Step(1e6f);
    }
    const Vector3 position = stage.recorder->GetNode().Position();
    BV_ASSERT(std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z));
    return 0;
}
