/*
 * Names a set of colours as compile-time constants, each written as 0xRRGGBB: kCoral is red 0xFF,
 * green 0x7F and blue 0x50.
 */
#pragma once

#include "engine/math/Color.h"

/// Opaque colours with the names and values of the web's colour keywords.
namespace KVCommon::ColorExt {

inline constexpr Engine::Color kAquamarine = Engine::Color::FromHex(0x7FFFD4);
inline constexpr Engine::Color kBlack = Engine::Color::FromHex(0x000000);
inline constexpr Engine::Color kBrown = Engine::Color::FromHex(0xA52A2A);
inline constexpr Engine::Color kCoral = Engine::Color::FromHex(0xFF7F50);
inline constexpr Engine::Color kCornflowerBlue = Engine::Color::FromHex(0x6495ED);
inline constexpr Engine::Color kDarkBlue = Engine::Color::FromHex(0x00008B);
// Lighter than kGray, with 0xA9 against 0x80 in each channel, as the web's keywords have it. The
// names do not order the greys by brightness.
inline constexpr Engine::Color kDarkGray = Engine::Color::FromHex(0xA9A9A9);
inline constexpr Engine::Color kDarkOrange = Engine::Color::FromHex(0xFF8C00);
inline constexpr Engine::Color kDarkRed = Engine::Color::FromHex(0x8B0000);
inline constexpr Engine::Color kDarkSlateGray = Engine::Color::FromHex(0x2F4F4F);
inline constexpr Engine::Color kGold = Engine::Color::FromHex(0xFFD700);
inline constexpr Engine::Color kGray = Engine::Color::FromHex(0x808080);
// Green at about half strength: on the web 0x00FF00 is called lime, so this is not a full channel
// as kRed is.
inline constexpr Engine::Color kGreen = Engine::Color::FromHex(0x008000);
inline constexpr Engine::Color kIndianRed = Engine::Color::FromHex(0xCD5C5C);
inline constexpr Engine::Color kKhaki = Engine::Color::FromHex(0xF0E68C);
inline constexpr Engine::Color kLightBlue = Engine::Color::FromHex(0xADD8E6);
inline constexpr Engine::Color kLightGray = Engine::Color::FromHex(0xD3D3D3);
inline constexpr Engine::Color kMidnightBlue = Engine::Color::FromHex(0x191970);
// Differs from kDarkOrange and kOrangeRed only in green, which falls from 0xA5 through 0x8C to
// 0x45 and so shifts the colour towards red.
inline constexpr Engine::Color kOrange = Engine::Color::FromHex(0xFFA500);
inline constexpr Engine::Color kOrangeRed = Engine::Color::FromHex(0xFF4500);
inline constexpr Engine::Color kPaleVioletRed = Engine::Color::FromHex(0xDB7093);
inline constexpr Engine::Color kRed = Engine::Color::FromHex(0xFF0000);
inline constexpr Engine::Color kSlateGray = Engine::Color::FromHex(0x708090);
inline constexpr Engine::Color kWhite = Engine::Color::FromHex(0xFFFFFF);
inline constexpr Engine::Color kYellow = Engine::Color::FromHex(0xFFFF00);

} // namespace KVCommon::ColorExt
