/*
 * Emits particles, moves them and removes the dead, once a frame from OnUpdate. Advance does one
 * step, and fast-forwarding repeats it in small ones. `mEmitting` says that a cycle is under way,
 * while `mPlaying` lasts until the remaining particles have died as well.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/math/PerlinNoise.h"
#include "engine/math/SeededRandom.h"
#include "engine/math/Shapes.h"

#include <algorithm>

namespace Engine {
namespace {

constexpr float kEarthGravity = 9.81f;

/// The step of fast-forwarding, and the time over which `speedDamping` is stated.
constexpr float kStepSeconds = 1.0f / 30;
// With a duration of 0 a looping system would never use up the time in EmitDuring, and its loop
// would not end.
constexpr float kShortestCycle = 0.01f;
constexpr float kNoiseDriftPerSecond = 0.3f;

float Draw(const FloatRange& range) {
    return SeededRandom::Shared().Range(range.min, range.max);
}

/// In -1..1 on each axis. The axes read the noise at places far apart, so that they drift independently.
Vector3 NoiseAt(Vector3 point, float time) {
    const auto wave = [time](float a, float b, float offset) { return PerlinNoise(a + offset, b + time) * 2 - 1; };
    // No component depends on the coordinate along its own axis, so the flow swirls without
    // bunching particles together.
    return {wave(point.y, point.z, 11.3f), wave(point.z, point.x, 47.7f), wave(point.x, point.y, 83.1f)};
}

/// Where a particle starts and where it heads, in the emitter's space.
Ray Launch(const ParticleSettings& settings) {
    SeededRandom& random = SeededRandom::Shared();
    if (settings.shape == EmitterShape::Box) {
        const FloatRange half(-0.5f, 0.5f);
        return {Scale(settings.boxSize, {Draw(half), Draw(half), Draw(half)}), random.OnUnitSphere()};
    }
    if (settings.shape == EmitterShape::Cone) {
        const float turn = Draw({0, 2 * kPi});
        // The root spreads the starts evenly over the disc: half of them fall beyond 0.71 of the
        // radius, where half the area is.
        const float reach = std::sqrt(Draw({0, 1}));
        // The further out a particle starts, the more it leans. With a cone angle of 25, one
        // halfway to the rim leans 12.5 degrees and one in the middle goes straight up.
        const float tilt = reach * settings.coneAngle * kDegreesToRadians;
        const Vector3 outwards(std::cos(turn), 0, std::sin(turn));
        return {outwards * (reach * settings.radius), outwards * std::sin(tilt) + Vector3::Up() * std::cos(tilt)};
    }
    const Vector3 offset = random.InsideUnitSphere();
    // The direction is taken from the offset before scaling, so particles still spread out when
    // the radius is 0.
    return {offset * settings.radius, offset};
}

} // namespace

ParticleSystem::ParticleSystem(ParticleSettings settings) : settings(std::move(settings)) {}

void ParticleSystem::Play() {
    for (ParticleSystem* system : GetNode().GetComponentsInChildren<ParticleSystem>(Inactive::Include)) {
        system->Begin();
    }
}

void ParticleSystem::Stop() {
    for (ParticleSystem* system : GetNode().GetComponentsInChildren<ParticleSystem>(Inactive::Include)) {
        // OnUpdate does the rest: once no particle is left it ends playing and raises `Stopped`.
        system->mEmitting = false;
    }
}

void ParticleSystem::Clear() {
    mParticles.clear();
}

// What exceeds `maxParticles` is dropped, not postponed. Setting `mPlaying` lets OnUpdate move the
// particles even if the system was never started.
void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count && std::ssize(mParticles) < settings.maxParticles; ++i) {
        mParticles.push_back(NewParticle());
        mPlaying = true;
    }
}

void ParticleSystem::Simulate(float seconds) {
    Clear();
    // Begin does nothing while a cycle is under way, so that has to end first. The prewarm it asks
    // for is cancelled, or the next update would run ahead further.
    mEmitting = false;
    Begin();
    mNeedsPrewarm = false;
    FastForward(seconds);
}

void ParticleSystem::OnEnable() {
    if (settings.playOnEnable) {
        Begin();
    }
}

void ParticleSystem::OnDisable() {
    Clear();
    mPlaying = mEmitting = false;
}

void ParticleSystem::OnUpdate() {
    if (!mPlaying) {
        return;
    }
    // Left until now, so that whoever has just made the system can still place it and change its settings.
    if (std::exchange(mNeedsPrewarm, false) && settings.prewarm && settings.loop) {
        // Anything emitted earlier than one longest lifetime ago would be dead by now.
        FastForward(settings.lifetime.max);
    }
    Advance(Time::Delta());
    if (!mEmitting && mParticles.empty()) {
        // Cleared before the event, so that a handler may call Play without having it undone.
        mPlaying = false;
        Stopped.Raise();
    }
}

void ParticleSystem::Begin() {
    if (!mEmitting) {
        mPlaying = mEmitting = mNeedsPrewarm = true;
        mCycleTime = mOwedParticles = 0;
    }
}

void ParticleSystem::FastForward(float seconds) {
    // After one cycle and the longest lifetime, a system that does not loop has nothing left to
    // show.
    const float visibleSeconds = std::min(seconds, settings.duration + settings.lifetime.max + kStepSeconds);
    const int steps = CeilToInt(visibleSeconds / kStepSeconds);
    for (int step = 0; step < steps; ++step) {
        // Equal steps that add up to the whole time: 0.05 seconds become two of 0.025. With no
        // time there are no steps, and so no division by zero.
        Advance(visibleSeconds / static_cast<float>(steps));
    }
}

void ParticleSystem::Advance(float seconds) {
    // Moving first removes the dead, which makes room under `maxParticles`, and lets new particles
    // start at age 0 in their starting place.
    Move(seconds);
    EmitDuring(seconds);
}

void ParticleSystem::EmitDuring(float seconds) {
    const float duration = std::max(settings.duration, kShortestCycle);
    while (mEmitting && seconds > 0) {
        // Cuts the time at the end of the cycle. With a duration of 1, a cycle time of 0.9 and 0.3
        // seconds to go, the first pass covers 0.1 and the second 0.2 of the next cycle.
        const float span = Clamp(duration - mCycleTime, 0.0f, seconds);
        for (const ParticleBurst& burst : settings.bursts) {
            // The end is left out, so a burst on the border of two steps fires once, and one timed
            // at the cycle's end or later does not fire.
            if (burst.time >= mCycleTime && burst.time < mCycleTime + span) {
                Emit(burst.count);
            }
        }
        mOwedParticles += settings.rate * span;
        Emit(FloorToInt(mOwedParticles));
        // Carries the fraction over. At a rate of 10 and 60 frames a second, each frame owes a
        // sixth of a particle, so about every sixth frame emits one.
        mOwedParticles -= std::floor(mOwedParticles);

        mCycleTime += span;
        if (span < seconds) {
            mCycleTime = 0;
            mEmitting = settings.loop;
        }
        seconds -= span;
    }
}

void ParticleSystem::Move(float seconds) {
    Vector3 fall = Vector3::Down() * (kEarthGravity * settings.gravity * seconds);
    if (settings.space == SimulationSpace::Local) {
        // Gravity points down in the world, so it is brought into the node's space however the
        // node is turned or scaled.
        fall = GetNode().WorldToLocal().TransformVector(fall);
    }
    // The power makes the slowing independent of the frame rate. A damping of 0.2 keeps 0.8 of the
    // excess over a 30th of a second, or 0.894 twice over two 60ths.
    const float excessKept = std::pow(1 - Clamp01(settings.speedDamping), seconds / kStepSeconds);
    mNoiseTime += seconds * kNoiseDriftPerSecond;

    for (Particle& particle : mParticles) {
        particle.velocity += fall;
        if (settings.speedLimit > 0) {
            particle.velocity =
                Lerp(ClampLength(particle.velocity, settings.speedLimit), particle.velocity, excessKept);
        }
        if (settings.noiseStrength != 0) {
            const Vector3 drift = NoiseAt(particle.position * settings.noiseFrequency, mNoiseTime);
            // Noise shifts the position and leaves the velocity alone, so it does not build up
            // speed.
            particle.position += drift * (settings.noiseStrength * seconds);
        }
        particle.position += particle.velocity * seconds;
        particle.rotation += particle.spin * seconds;
        particle.age += seconds;
    }
    std::erase_if(mParticles, [](const Particle& particle) { return particle.age >= particle.lifetime; });
}

Particle ParticleSystem::NewParticle() {
    const Ray launch = Launch(settings);
    Particle particle{.position = launch.origin,
                      .velocity = launch.direction * Draw(settings.speed),
                      .color = Lerp(settings.color, settings.otherColor.value_or(settings.color), Draw({0, 1})),
                      .size = Draw(settings.size),
                      .rotation = Draw(settings.rotation),
                      .spin = Draw(settings.spin),
                      .lifetime = Draw(settings.lifetime),
                      .frame = settings.sheetFrame};
    // Converted once, at birth, so that the particle does not follow the node afterwards.
    if (settings.space == SimulationSpace::World) {
        particle.position = GetNode().TransformPoint(particle.position);
        particle.velocity = GetNode().LocalToWorld().TransformVector(particle.velocity);
    }
    return particle;
}

} // namespace Engine
