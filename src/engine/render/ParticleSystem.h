#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Color.h"
#include "engine/math/Gradient.h"
#include "engine/math/KeyCurve.h"
#include "engine/math/Vector.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace Engine {

/// Each particle draws its own value between the two.
struct FloatRange {
    float min = 0;
    float max = 0;

    FloatRange(float value) : min(value), max(value) {}
    FloatRange(float low, float high) : min(low), max(high) {}
};

enum class SimulationSpace : uint8_t { Local, World };

enum class EmitterShape : uint8_t {
    Sphere, ///< From within `radius`, outwards.
    Cone,   ///< From a disc of `radius`, up the node's y axis within `coneAngle`.
    Box     ///< From within `boxSize`, in any direction.
};

struct ParticleBurst {
    float time = 0; ///< Seconds into each cycle.
    int count = 0;
};

/// Lengths, speeds and sizes follow the node's scale; gravity, and in world space noise and the speed limit, do not.
struct ParticleSettings {
    /// Seconds of one cycle of emission.
    float duration = 1;
    bool loop = true;
    bool playOnEnable = true;

    /// A looping system starts as if it had been running for long.
    bool prewarm = false;

    SimulationSpace space = SimulationSpace::World;
    int maxParticles = 1000;

    /// Particles a second.
    float rate = 10;
    std::vector<ParticleBurst> bursts;

    EmitterShape shape = EmitterShape::Sphere;
    float radius = 0;
    float coneAngle = 25;
    Vector3 boxSize{1, 1, 1};

    FloatRange lifetime = 1;
    FloatRange speed = 1;
    FloatRange size = 0.1f;
    FloatRange rotation = 0; ///< Degrees.
    FloatRange spin = 0;     ///< Degrees a second.

    /// Each particle takes a colour between the two, or `color` without the second.
    Color color{1, 1, 1, 1};
    std::optional<Color> otherColor;

    /// Factors over a particle's life, from 0 to 1.
    std::optional<Gradient> colorOverLife;
    std::optional<KeyCurve> sizeOverLife;

    /// Multiples of the Earth's; negative rises.
    float gravity = 0;

    /// Particles drift through a smooth field of this speed, whose swirls are about 1 / `noiseFrequency` wide.
    float noiseStrength = 0;
    float noiseFrequency = 0.5f;

    /// Above this speed a particle is slowed, losing `speedDamping` of the excess every 30th of a second. 0 is no
    /// limit.
    float speedLimit = 0;
    float speedDamping = 1;

    /// The texture is a sheet of frames, counted in rows from its top left. A particle keeps the one it started with.
    int sheetColumns = 1;
    int sheetRows = 1;
    int sheetFrame = 0;
};

struct Particle {
    Vector3 position; ///< In the system's simulation space.
    Vector3 velocity;
    Color color;
    float size = 0;
    float rotation = 0;
    float spin = 0;
    float age = 0;
    float lifetime = 0;
    int frame = 0;
};

/// Emits and moves particles; a `ParticleRenderer` on the same node draws them. Being disabled clears and stops it.
class ParticleSystem final : public Component {
public:
    ParticleSettings settings;

    /// Raised when emission has ended and the last particle has died.
    Event<> Stopped;

    explicit ParticleSystem(ParticleSettings settings = {});

    /// Starts a cycle, unless one is under way. Like `Stop`, it also acts on the systems below this node.
    void Play();

    /// Ends emission; living particles live on.
    void Stop();

    void Clear();

    /// Adds particles at once.
    void Emit(int count);

    /// Starts afresh and fast-forwards. However long `seconds` is, only as much is computed as can still be seen.
    void Simulate(float seconds);

    /// Emitting, or particles are still alive.
    bool IsPlaying() const { return mPlaying; }
    bool IsEmitting() const { return mEmitting; }

    std::span<const Particle> Particles() const { return mParticles; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    void Begin();
    void FastForward(float seconds);
    void Advance(float seconds);
    void EmitDuring(float seconds);
    void Move(float seconds);
    Particle NewParticle();

    std::vector<Particle> mParticles;
    float mCycleTime = 0;
    float mNoiseTime = 0;
    float mOwedParticles = 0;
    bool mPlaying = false;
    bool mEmitting = false;
    bool mNeedsPrewarm = false;
};

} // namespace Engine
