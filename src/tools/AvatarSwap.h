#pragma once

#include "engine/core/Node.h"

namespace Brickvale {

class BlockPlayerModelMotor;
class ChunkTerrain;
class PlayerModelMotor;

/// Hands the controls and the view from one figure to the other at each press of Tab: the one on the block controller,
/// and the older one on the engine's. The terrain streams round the one in control. Main thread only.
class AvatarSwap final : public Engine::Component {
public:
    Engine::Ref<BlockPlayerModelMotor> blockAvatar;
    Engine::Ref<PlayerModelMotor> olderAvatar;
    Engine::Ref<Engine::Node> eye;
    Engine::Ref<ChunkTerrain> terrain;
    /// The figures' heads, which the eye would look out of: that of the figure in control casts only its shadow.
    Engine::Ref<Engine::Node> blockAvatarHead;
    Engine::Ref<Engine::Node> olderAvatarHead;

    bool ControlsOlderAvatar() const { return mOlder; }
    void Swap();
    /// A head that is not shown still casts its shadow.
    static void ShowHead(Engine::Node* head, bool shown);

private:
    void OnStart() override;
    void OnUpdate() override;

    bool mOlder = false;
};

} // namespace Brickvale
