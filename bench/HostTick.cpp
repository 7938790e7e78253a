/*
 * Measures the frame time of a host with sixteen connected guests, all within one process and
 * driven from one thread. The host is started without a window on a temporary data folder, the
 * guests join one by one, and then each iteration lets the guests send their movements and edits
 * untimed before the host's step is timed. Afterwards the host's world is compared with what each
 * guest last sent, so that lost messages cannot pass as speed.
 */
#include "content/scenes/GameScene.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/network/NetworkIdentity.h"
#include "engine/network/NetworkTransform.h"
#include "engine/network/transport/Transport.h"
#include "net/BrickvaleNetManager.h"
#include "support/TemporaryFolder.h"
#include "support/network/BareGuest.h"
#include "world/terrain/ChunkTerrain.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <list>

using namespace Brickvale;
using namespace BrickvaleNetwork;
using namespace Engine;
using namespace Testing;

namespace {

constexpr int kGuestCount = 16;
constexpr float kFrameSeconds = 1.0f / 30.0f;
constexpr int kFramesPerEdit = 3;
constexpr int kFrameCount = 900;
constexpr float kWalkingSpeed = 4.0f;
constexpr uint32_t kStone = 1;

/// A guest that walks in a circle, and builds as it goes.
class Builder {
public:
    Builder(uint16_t port, Vector3 home, float radius) : mGuest(port), mHome(home), mRadius(radius) {}

    BareGuest& Guest() { return mGuest; }
    Vector3 LastEdit() const { return mLastEdit; }

    void Play(bool builds) {
        // Angle is distance over radius: at 4 units a second on a circle of radius 10 the guest
        // turns 0.4 radians a second, about 16 seconds a round.
        const float angle = static_cast<float>(Time::RealNow()) * kWalkingSpeed / mRadius;
        const Vector3 position = mHome + Vector3(std::cos(angle), 0.0f, std::sin(angle)) * mRadius;
        // The payload is a bare sequence of values, so their order and types are its whole layout
        // and must match what the receiving behaviour reads.
        NetWriter pose;
        NetWrite(pose, Time::RealNow());
        NetWrite(pose, position);
        NetWrite(pose, Quaternion());
        NetWrite(pose, Vector3::One());
        NetWrite(pose, 1);
        mGuest.Send(CallMessage{mGuest.PlayerId(), TransformIndex(), 0, pose.Take()});
        if (builds) {
            mLastEdit = position;
            mGuest.Send(BulkBlockChangeMessage{{{position, kStone}}});
        }
        mGuest.Pump();
        mGuest.Take<BulkBlockChangeMessage>();
    }

    // Looks the player up on the host's side, which works because host and guests share the
    // process. The player must have joined already.
    Node& Body() const { return BrickvaleNetManager::Instance()->Server().FindObject(mGuest.PlayerId())->GetNode(); }

private:
    // A call names its target by position among the player's behaviours. Inactive ones count as
    // well, since leaving them out would shift the index.
    uint8_t TransformIndex() const {
        const auto behaviours = Body().GetComponentsInChildren<NetworkBehaviour>(Inactive::Include);
        return static_cast<uint8_t>(std::ranges::find(behaviours, Body().GetComponent<NetworkTransform>()) -
                                    behaviours.begin());
    }

    BareGuest mGuest;
    Vector3 mHome;
    float mRadius;
    Vector3 mLastEdit;
};

double PeakResidentMebibytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in KiB. It is the peak of the whole process so far, including any
    // benchmark run before this one.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

/// The frame of a dedicated host whose guests each move and make ten edits a second, either round the spawn point or
/// each far from all others. Target: under 5 ms.
void HostTick16(benchmark::State& state, float spacing) {
    const TemporaryFolder dataHome;
    // Must be set before the application starts, so that the host uses the temporary folder and
    // not the user's own data.
    setenv("XDG_DATA_HOME", dataHome.Path().c_str(), 1);
    const Log::Handler console = Log::SetHandler([](Log::Level, std::string_view) {});
    {
        Application app({"-batchmode", "-world", "Bench"});
        GameSetup setup = GameSetup::FromEnvironment();
        // Port 0 lets the system choose a free one; the guests read the actual number from the
        // transport below.
        setup.deployment.port = 0;
        setup.deployment.master = {"127.0.0.1", 9};
        GameLogic& hub = BuildGame(app, setup);
        do {
            app.Step(kFrameSeconds);
        } while (hub.info.worldNameTemp.empty() || hub.terrain->IsLoading());

        const uint16_t port = BrickvaleNetManager::Instance()->transport->ServerUri().port;
        std::list<Builder> builders;
        for (int i = 0; i < kGuestCount; ++i) {
            const int row = i / 4;
            // Places the guests on a 4 x 4 grid round the origin, one spacing between neighbours.
            // The offsets run from -1.5 to 1.5, so the outer homes lie 24 units out along each
            // axis when together and 3,000 when far apart.
            const Vector3 home(static_cast<float>(i % 4) - 1.5f, 0.0f, static_cast<float>(row) - 1.5f);
            builders.emplace_back(
                port, home * spacing + Vector3::Up() * static_cast<float>(hub.terrain->GetXZHeight({}) + 2), 10.0f);
            // Guest and host must take turns here, as neither runs by itself. An id of 0 means
            // that the guest has no player yet; a lost connection also ends the wait.
            while (builders.back().Guest().IsActive() && builders.back().Guest().PlayerId() == 0) {
                builders.back().Guest().Pump();
                app.Step(0.001f);
            }
        }

        int turn = 0;
        for (auto _ : state) {
            // The guests' own work is kept out of the measured time.
            state.PauseTiming();
            ++turn;
            for (int i = 0; Builder & builder : builders) {
                // Each guest builds in every third frame. Adding its index staggers them, so that
                // five or six of the sixteen build in any one frame and not all at once.
                builder.Play((turn + i++) % kFramesPerEdit == 0);
            }
            state.ResumeTiming();
            app.Step(kFrameSeconds);
        }
        state.counters["peak_MiB"] = PeakResidentMebibytes();

        for (const Builder& builder : builders) {
            // The land round a distant edit may not be loaded, so it is brought in before the
            // block is read.
            hub.terrain->LoadForEditing(builder.LastEdit());
            // A guest may have walked on for up to two turns since its last edit, so its body is
            // only expected to be near that place.
            if (hub.terrain->GetBlock(builder.LastEdit()) != kStone ||
                Distance(builder.Body().Position(), builder.LastEdit()) > 2.0f) {
                state.SkipWithError("The host has missed a guest's edit or movement");
            }
        }
    }
    // Restored after the inner block, so the shutdown of the application stays silent too.
    Log::SetHandler(console);
}

BENCHMARK_CAPTURE(HostTick16, Together, 16.0f)->Iterations(kFrameCount)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HostTick16, FarApart, 2000.0f)->Iterations(kFrameCount)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
