#pragma once

#include "engine/math/Color.h"
#include "engine/render/Window.h"

#include <span>
#include <vector>

namespace Engine {
class Node;
}

namespace KVCommon::KVCommonEngine {

/// The seven resolutions that the options offer, from the display's own size down to a quarter of it.
std::vector<Engine::DisplayMode> GetResolutions();
/// The same for any display. All have one refresh rate: 60, or the best among the modes that are wider than those
/// listed before them.
std::vector<Engine::DisplayMode> GetResolutions(Engine::DisplayMode desktop,
                                                std::span<const Engine::DisplayMode> modes);

/// A value in [0, 1) spread over four channels that each survive being stored in a byte.
Engine::Color EncodeFloatRGBA(float value);
float DecodeFloatRGBA(Engine::Color encoded);

/// The same for a value between -500 and 500.
Engine::Vector4 EncodeFloatRGBA2(float value);
float DecodeFloatRGBA2(Engine::Vector4 encoded);

/// What is not `visible` still casts its shadow. The second form takes in the active descendants.
void SetRenderers(const Engine::Node& node, bool visible);
void SetRenderersRecursive(const Engine::Node& node, bool visible);

} // namespace KVCommon::KVCommonEngine
