#pragma once

#include "engine/math/Vector.h"

#include <optional>
#include <vector>

namespace KVCommon {

class KVRandom;

/// Scatters points that keep a minimum distance from each other. Every run restarts `RandomHelper`'s generator, so the
/// same arguments always give the same points, in the same order. An empty area gives none.
namespace UniformPoissonDiskSampler {

inline constexpr int kDefaultPointsPerIteration = 30;

std::vector<Engine::Vector2> SampleRectangle(Engine::Vector2 topLeft, Engine::Vector2 lowerRight, float minimumDistance,
                                             int pointsPerIteration = kDefaultPointsPerIteration);

std::vector<Engine::Vector2> SampleCircle(Engine::Vector2 center, float radius, float minimumDistance,
                                          int pointsPerIteration = kDefaultPointsPerIteration);

/// `topLeft` holds the smaller coordinates. Points further than `rejectionDistance` from the centre are left out.
std::vector<Engine::Vector2> Sample(Engine::Vector2 topLeft, Engine::Vector2 lowerRight,
                                    std::optional<float> rejectionDistance, float minimumDistance,
                                    int pointsPerIteration);

} // namespace UniformPoissonDiskSampler

namespace PoissonDiscSampling {

/// Scatters points at least `radius` apart over a region with its corner at the origin, spreading from its middle.
std::vector<Engine::Vector2> GeneratePoints(float radius, Engine::Vector2 sampleRegionSize,
                                            int numSamplesBeforeRejection, KVRandom& random);

/// The same with other points at every call.
std::vector<Engine::Vector2> GeneratePoints(float radius, Engine::Vector2 sampleRegionSize,
                                            int numSamplesBeforeRejection = 30);

} // namespace PoissonDiscSampling

} // namespace KVCommon
