#pragma once

#include "engine/core/Log.h"

#include <benchmark/benchmark.h>

/// Silences the log for as long as it lives.
class QuietLog {
public:
    ~QuietLog() { Engine::Log::SetHandler(mPrevious); }

private:
    Engine::Log::Handler mPrevious = Engine::Log::SetHandler([](Engine::Log::Level, std::string_view) {});
};

inline void Check(benchmark::State& state, bool condition, const char* failure) {
    if (!condition) {
        state.SkipWithError(failure);
    }
}
