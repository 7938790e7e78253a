#pragma once

#include "engine/network/NetworkBehaviour.h"

#include <deque>

namespace Engine {

/// Carries its node's pose from the peer with authority to all others, which show it a moment late and smoothly.
/// Those others must not move the node themselves. Without a session it does nothing.
class NetworkTransform final : public NetworkBehaviour {
public:
    /// Travels with the pose and means what the game likes: set it with authority, read it elsewhere.
    int32_t animationState = 0;
    float sendInterval = 0.05f;
    /// How far the copies lag behind, in seconds; enough to ride out a lost datagram.
    float interpolationDelay = 0.13f;
    /// A step longer than this is a jump, and is not smoothed.
    float teleportDistance = 8.0f;

    /// On a peer without authority: how the copy is moving, in units a second.
    Vector3 Velocity() const { return mVelocity; }

protected:
    void OnUpdate() override;
    void OnLateUpdate() override;

private:
    struct Snapshot {
        /// On the sender's clock.
        double time = 0.0;
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
        int32_t animationState = 0;

        bool operator==(const Snapshot&) const = default;

        static auto Fields(auto& self) {
            return std::tie(self.time, self.position, self.rotation, self.scale, self.animationState);
        }
    };

    static bool IsSound(const Snapshot& snapshot);
    void PassOn(const Snapshot& snapshot);
    void Store(const Snapshot& snapshot);
    void Show(const Snapshot& from, const Snapshot& to, double time);

    Command<Snapshot> mSubmit{*this, &NetworkTransform::PassOn, Channel::Unreliable};
    RelayCall<Snapshot> mRelay{*this, &NetworkTransform::Store, Channel::Unreliable};

    Snapshot mLastSent;
    double mLastChange = 0.0;
    double mNextSend = 0.0;

    std::deque<Snapshot> mSnapshots;
    /// The sender's clock minus ours, the journey included.
    double mClockOffset = 0.0;
    Vector3 mVelocity;
};

} // namespace Engine
