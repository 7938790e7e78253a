#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Engine {

/// A physical key, named for what it bears on a US keyboard. Letters, digits and function keys are consecutive.
enum class Key : uint8_t {
    // clang-format off
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    KeypadPlus, KeypadMinus, KeypadMultiply, KeypadDivide, KeypadPeriod, KeypadEnter,
    Space, Enter, Escape, Backspace, Tab,
    Left, Right, Up, Down, Insert, Delete, Home, End, PageUp, PageDown,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    Minus, Equals, LeftBracket, RightBracket, Backslash, Semicolon, Quote, Backquote, Comma, Period, Slash,
    // clang-format on
};
inline constexpr size_t kKeyCount = static_cast<size_t>(Key::Slash) + 1;

enum class MouseButton : uint8_t { Left, Right, Middle };
inline constexpr size_t kMouseButtonCount = 3;

/// The key `steps` places after `first`: `KeyAfter(Key::Digit0, 7)` is `Key::Digit7`.
constexpr Key KeyAfter(Key first, int steps) {
    return static_cast<Key>(static_cast<int>(first) + steps);
}

/// What follows "<Keyboard>/" in the key's control path, such as "w", "7" or "leftShift".
std::string_view KeyName(Key key);

} // namespace Engine
