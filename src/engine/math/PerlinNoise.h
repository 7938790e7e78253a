#pragma once

namespace Engine {

/// Smooth gradient noise in about 0..1: 0.5 at whole coordinates, repeating every 256. Saved worlds depend on every
/// bit that it gives. Any thread.
float PerlinNoise(float x, float y);

} // namespace Engine
