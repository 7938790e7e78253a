#pragma once

#include "engine/core/Error.h"
#include "foundation/containers/Sequence.h"

#include <concepts>
#include <cstdint>
#include <limits>
#include <ranges>

namespace KVCommon {

/// A lazy run-length codec over sequences of one integer type. Its encoded form has three kinds of item:
///
///     v                  a value that is not the marker
///     marker, marker     the marker as a value
///     marker, n, v       n copies of v
///
/// A range that is handed in as a temporary is kept; any other must outlive the result.
template <std::integral T>
requires(!std::same_as<T, bool>) class RLE {
public:
    static constexpr T kMarker = std::numeric_limits<T>::max();
    /// The longest run that one item carries.
    static constexpr uint64_t kMaxLength = static_cast<uint64_t>(kMarker) - 1;

    template <std::ranges::input_range Range>
    static Sequence<T> Encode(Range&& data) {
        return Sequence<T>([kept = Keep(std::forward<Range>(data))] { return EncodePass(*kept); });
    }

    /// Pulling beyond a fault in `data` throws Engine::DataError.
    template <std::ranges::input_range Range>
    static Sequence<T> Decode(Range&& data) {
        return Sequence<T>([kept = Keep(std::forward<Range>(data))] { return DecodePass(*kept); });
    }

    /// The encoded form of `length` copies of `value`; `length` is at most `kMaxLength`.
    static Sequence<T> MakeRun(T value, uint64_t length) {
        BV_ASSERT(length <= kMaxLength);
        return Sequence<T>([=] { return RunPass(value, length); });
    }

private:
    static constexpr uint64_t kLongestPlainRun = 3;
    static constexpr uint64_t kLongestDecodedRun = std::numeric_limits<int32_t>::max();

    template <typename Range>
    static auto Keep(Range&& data) {
        return std::make_shared<std::views::all_t<Range>>(std::views::all(std::forward<Range>(data)));
    }

    static Generator<T> RunPass(T value, uint64_t length) {
        if (length > (value == kMarker ? 1 : kLongestPlainRun)) {
            co_yield kMarker;
            co_yield static_cast<T>(length);
            co_yield value;
            co_return;
        }
        for (uint64_t left = value == kMarker ? 2 * length : length; left > 0; --left) {
            co_yield value;
        }
    }

    template <typename Range>
    static Generator<T> EncodePass(Range& data) {
        auto next = data.begin();
        while (next != data.end()) {
            const T value = *next;
            uint64_t length = 0;
            for (; next != data.end() && *next == value && length < kMaxLength; ++next) {
                ++length;
            }
            for (const T element : MakeRun(value, length)) {
                co_yield element;
            }
        }
    }

    template <typename Range>
    static Generator<T> DecodePass(Range& data) {
        for (auto next = data.begin(); next != data.end(); ++next) {
            if (*next != kMarker) {
                co_yield *next;
                continue;
            }
            const T count = Advance(next, data);
            if (count == kMarker) {
                co_yield kMarker;
                continue;
            }
            const T value = Advance(next, data);
            const uint64_t length = count > 0 ? static_cast<uint64_t>(count) : 0;
            if (length > kLongestDecodedRun) {
                throw Engine::DataError("The provided data holds a run that is too long.");
            }
            for (uint64_t done = 0; done < length; ++done) {
                co_yield value;
            }
        }
    }

    template <typename Range>
    static T Advance(std::ranges::iterator_t<Range>& position, Range& data) {
        if (++position == data.end()) {
            throw Engine::DataError("The provided data is not properly encoded.");
        }
        return *position;
    }
};

} // namespace KVCommon
