/*
 * Shares a limited number of playing particle effects among those nearest to the main camera. At
 * staggered intervals each effect files itself in a global bucket by squared distance, or stops at
 * once if it is too far away. One of them, the main instance, then walks the buckets from near to
 * far, playing effects up to the limit and stopping the rest. The buckets hold raw pointers, so an
 * effect must leave its bucket when it is disabled.
 */
#include "presentation/LODParticles.h"

#include "engine/math/SeededRandom.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"

#include <array>
#include <chrono>

using namespace Engine;

namespace Brickvale {
namespace {

/// Bucket i holds the effects whose squared distance to the camera truncates to i, so nothing needs sorting.
std::array<std::vector<LODParticles*>, 1024> gBuckets;

/// The effect that walks the buckets for all.
LODParticles* gMainInstance = nullptr;

} // namespace

void LODParticles::OnStart() {
    const auto systems = GetNode().GetComponentsInChildren<ParticleSystem>(Inactive::Include);
    mSystems.assign(systems.begin(), systems.end());
    // A random start spreads the checks of effects created together over several frames.
    mFrameCount = SeededRandom::Shared().Range(0, checkInterval);
}

void LODParticles::OnUpdate() {
    const Camera* camera = Camera::Main();
    // The count goes on without a camera, so the check runs as soon as there is one.
    if (++mFrameCount < checkInterval || !camera) {
        return;
    }
    mFrameCount = 0;
    if (!gMainInstance) {
        gMainInstance = this;
    }
    Requeue(camera->GetNode().Position());
    if (gMainInstance == this) {
        PlayTheNearest();
    }
}

void LODParticles::OnDisable() {
    LeaveBucket();
    // Gives up the role, so that the next effect whose check is due takes it over.
    if (gMainInstance == this) {
        gMainInstance = nullptr;
    }
}

void LODParticles::Requeue(Vector3 cameraPosition) {
    LeaveBucket();
    const float squaredDistance = LengthSquared(GetNode().Position() - cameraPosition);
    if (squaredDistance < static_cast<float>(gBuckets.size())) {
        // At a distance of 5.5 the square is 30.25, which goes to bucket 30. The test above keeps
        // the index below 1024.
        mBucket = static_cast<size_t>(TruncateToInt(squaredDistance));
        gBuckets[*mBucket].push_back(this);
    } else {
        SetPlaying(false);
    }
}

void LODParticles::LeaveBucket() {
    if (mBucket) {
        std::erase(gBuckets[*mBucket], this);
        mBucket.reset();
    }
}

void LODParticles::PlayTheNearest() {
    const auto start = std::chrono::steady_clock::now();
    // Works on a copy, because SetPlaying raises LODChanged, whose listeners may disable or
    // destroy effects and so change the buckets during the walk. The references are checked again
    // before use for the same reason.
    std::vector<Ref<LODParticles>> nearestFirst;
    for (const auto& bucket : gBuckets) {
        nearestFirst.insert(nearestFirst.end(), bucket.begin(), bucket.end());
    }
    int playing = 0;
    for (const Ref<LODParticles>& effect : nearestFirst) {
        if (effect) {
            const bool plays = playing < kMaxParticleSystems;
            playing += plays;
            effect->SetPlaying(plays);
        }
    }
    Log::Info("Particle ({}/{}) - LOD Time : {}", playing, nearestFirst.size(),
              (std::chrono::steady_clock::now() - start).count());
}

void LODParticles::SetPlaying(bool playing) {
    // Acts only on a change, so repeated walks neither restart the systems nor raise the event
    // again.
    if (std::exchange(mPlaying, playing) == playing) {
        return;
    }
    for (const Ref<ParticleSystem>& system : mSystems) {
        if (system) {
            playing ? system->Play() : system->Stop();
        }
    }
    if (simplifiedObject) {
        simplifiedObject->SetActive(!playing);
    }
    LODChanged.Raise(playing);
}

} // namespace Brickvale
