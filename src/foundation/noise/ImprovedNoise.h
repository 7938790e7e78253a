#pragma once

#include <cstdint>
#include <span>

/// Unseeded gradient noise with a quintic fade, in about [-1, 1] and zero at whole coordinates. Any thread.
namespace KVCommon::ImprovedNoise {

/// The table that was published with the algorithm.
std::span<const uint8_t, 256> ReferencePermutation();

double Noise3(double x, double y, double z = 0);
float Noise3(float x, float y, float z);

} // namespace KVCommon::ImprovedNoise
