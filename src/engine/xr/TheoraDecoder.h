#pragma once

#include "engine/core/Bytes.h"
#include "engine/formats/Image.h"

#include <memory>

namespace Engine {

/// Reads the pictures of an Ogg file whose first stream is Theora video.
class TheoraDecoder {
public:
    /// Throws `DataError` for anything else.
    explicit TheoraDecoder(ByteSpan file);
    ~TheoraDecoder();

    float SecondsPerFrame() const;

    /// Moves on to the next frame; false after the last. Throws `DataError` for a damaged one.
    bool NextFrame();
    /// Converts the present frame, so frames that are skipped cost little.
    Image Picture() const;

private:
    struct State;

    std::unique_ptr<State> mState;
};

} // namespace Engine
