/*
 * Looks a key's name up in a table indexed by the key's own number, so the table must keep the
 * order of `Key`. The `static_assert` catches a missing or surplus name, but not two names in
 * swapped places.
 */
#include "engine/input/Key.h"

#include <iterator>

namespace Engine {
namespace {

// clang-format off
constexpr std::string_view kKeyNames[] = {
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
    "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12",
    "keypad0", "keypad1", "keypad2", "keypad3", "keypad4", "keypad5", "keypad6", "keypad7", "keypad8", "keypad9",
    "keypadPlus", "keypadMinus", "keypadMultiply", "keypadDivide", "keypadPeriod", "keypadEnter",
    "space", "enter", "escape", "backspace", "tab",
    "left", "right", "up", "down", "insert", "delete", "home", "end", "pageUp", "pageDown",
    "leftShift", "rightShift", "leftControl", "rightControl", "leftAlt", "rightAlt",
    "minus", "equals", "leftBracket", "rightBracket", "backslash", "semicolon", "quote", "backquote",
    "comma", "period", "slash",
};
// clang-format on
static_assert(std::size(kKeyNames) == kKeyCount);

} // namespace

// The view points at a string literal, so it stays valid for the whole run. `Key` must be one of
// the listed values, as the index is not checked.
std::string_view KeyName(Key key) {
    return kKeyNames[static_cast<size_t>(key)];
}

} // namespace Engine
