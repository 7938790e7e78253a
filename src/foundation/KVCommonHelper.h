#pragma once

#include "engine/core/Application.h"
#include "engine/core/Bytes.h"
#include "engine/formats/Guid.h"
#include "engine/math/Color.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace KVCommon {

/// A whole number that is not negative, of any size.
struct BigInteger {
    Engine::Bytes littleEndian;

    BigInteger& operator++();
};

/// The helpers that need graphics are in `graphics/KVCommonEngine.h`.
namespace KVCommonHelper {

/// A random GUID whose last six bytes hold the local time, so that later ones sort later by those bytes.
Engine::Guid GenerateComb();
/// Sixteen bytes below 255 from an ordinary generator: not for secrets.
Engine::Guid GenerateRandomGuid();

/// Reads the GUID's binary layout as one little-endian number.
BigInteger GuidToBigInteger(const Engine::Guid& guid);
/// Throws `std::out_of_range` from 2^128 on.
Engine::Guid BigIntegerToGuid(const BigInteger& value);

template <typename Array, typename T>
void MemSet(Array& array, T value) {
    std::ranges::fill(array, value);
}

/// What the system could give to programs without swapping, in MiB; 0 if it does not say.
int64_t GetAvailMemory();
/// What this program has in physical memory, in MiB; 0 if the system does not say.
int64_t GetUsedMemory();

/// The first descendant in scene order, active or not, whose name contains the text; null if there is none.
Engine::Node* RecursiveFindChild(const Engine::Node& parent, std::string_view childName);

/// Calls the method at the start of the next frame on every `T` on or below the node, inactive ones included.
template <std::derived_from<Engine::Component> T>
void BroadcastMessageExt(const Engine::Node& target, void (T::*method)()) {
    for (T* receiver : target.GetComponentsInChildren<T>(Engine::Inactive::Include)) {
        Engine::Application::Current().FrameStarted.SubscribeOnce(*receiver, [=] { (receiver->*method)(); });
    }
}

/// The colour in which the menus name worlds and players.
inline constexpr Engine::Color kHighlightColor = Engine::Color::FromHex(0xFFEB04);

/// The text inside a rich-text colour tag. Alpha is not written.
std::string ColorString(std::string_view text, Engine::Color color);

/// Collects a developer's note together with the calls that led to it. Main thread only.
void ToDo(std::string_view note);
std::span<const std::string> ToDoLog();

} // namespace KVCommonHelper

namespace KVStaticHelper {

/// "{a=1,b=2}", in the map's own order.
template <typename Map>
std::string ToDebugString(const Map& dictionary) {
    std::string entries;
    for (const auto& [key, value] : dictionary) {
        entries += fmt::format("{}{}={}", entries.empty() ? "" : ",", key, value);
    }
    return "{" + entries + "}";
}

} // namespace KVStaticHelper

} // namespace KVCommon
