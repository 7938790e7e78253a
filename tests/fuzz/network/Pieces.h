#pragma once

#include "engine/core/Bytes.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace Testing {

/// Cuts a fuzzer's input into pieces, each given by a length byte.
inline std::vector<Engine::ByteSpan> Pieces(const uint8_t* data, size_t size) {
    std::vector<Engine::ByteSpan> pieces;
    for (Engine::ByteSpan rest(data, size); !rest.empty();) {
        pieces.push_back(rest.subspan(1, std::min<size_t>(rest[0], rest.size() - 1)));
        rest = rest.subspan(1 + pieces.back().size());
    }
    return pieces;
}

inline void SilenceLog() {
    Engine::Log::SetHandler([](Engine::Log::Level, std::string_view) {});
}

} // namespace Testing
