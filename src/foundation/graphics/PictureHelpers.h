#pragma once

#include <memory>
#include <string_view>

namespace Engine {
class Mesh;
class RenderTarget;
class Texture;
} // namespace Engine

/// Main thread only.
namespace KVCommon::KVCommonHelper {

/// Saves the window's picture, `supersampling` times as wide and high, as "Game_<local time><additional>.png" in the
/// working directory. Throws `Engine::SystemError`, also when nothing can draw.
void DoScreenshot(int supersampling = 1, std::string_view additional = {});

/// Reads a target back. `linearToGamma` is for one that holds linear light, which our cameras do not write.
std::shared_ptr<Engine::Texture> ToTexture2D(Engine::RenderTarget& target, bool linearToGamma, bool mirror);

/// The normals of the relief whose height is the brightness of a readable texture. The scale counts from 0 to 0.3.
std::shared_ptr<Engine::Texture> ConvertToNormalMap(const Engine::Texture& heights, float heightmapScale);

std::shared_ptr<Engine::Mesh> DeepCopy(const Engine::Mesh& source);

} // namespace KVCommon::KVCommonHelper
