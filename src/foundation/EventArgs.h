#pragma once

namespace KVCommon {

/// The argument of an event whose handlers may replace the payload for the raiser to read back.
/// An event that only reports passes its payload directly.
template <typename T>
struct EventArgs {
    T value{};
};

} // namespace KVCommon
