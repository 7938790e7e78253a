#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace ZorozOrodur::AI {

class AStarSearch;

/// Runs path searches on a thread of its own, `steps` expansions each per pass, so that long ones never stall a
/// frame. A search leaves `searches` once it is finished; its result is read from the search itself.
class AIWorkerThread {
public:
    /// Called on the worker once a pass, with whether no search is running.
    using AdditionalWorkFunc = std::function<void(bool searchCountIsZero)>;

    /// How long an idle worker without a callback waits before it looks again.
    static constexpr int kIdleMilliseconds = 100;

    int steps = 2000;
    /// Set before `Start`.
    AdditionalWorkFunc addWorkCallback;
    /// Guards `searches` and the run flag. Hold it to add searches; a search in the list belongs to the worker.
    std::mutex lockObj;
    std::vector<std::shared_ptr<AStarSearch>> searches;

    AIWorkerThread() = default;
    AIWorkerThread(const AIWorkerThread&) = delete;
    AIWorkerThread& operator=(const AIWorkerThread&) = delete;
    /// Ends the loop and waits for its pass.
    ~AIWorkerThread();

    /// Starts the thread, unless one is running already.
    void Start();
    bool Running();
    /// False ends the loop after its current pass.
    void SetRunning(bool running);
    /// A copy of the running searches.
    std::vector<std::shared_ptr<AStarSearch>> Searches();

    static void Sleep(int ms);

private:
    void Loop(uint64_t generation);
    bool Runs(uint64_t generation);
    void Pass();

    bool mRunning = false;
    /// Of the loop that may run; each `Start` makes a new one.
    uint64_t mGeneration = 0;
    std::thread mThread;
};

} // namespace ZorozOrodur::AI
