#pragma once

namespace Engine {
class Camera;
}

namespace Brickvale {

class GameLogic;

/// Installs the pipeline's settings and the post-processing profile, whose focus and exposure then follow `eye`.
void SetUpPictureQuality(Engine::Camera& eye);

/// Adds the sky with its light and fog, and gives the eye camera its fade and post-processing. The rig must exist.
void BuildEnvironment(GameLogic& hub);

} // namespace Brickvale
