/*
 * Adds up the time and, once it passes a randomly drawn interval, plays the source and draws the
 * next one. The pitch varies round the one found at the start, so it does not drift.
 */
#include "presentation/Repeat.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/math/SeededRandom.h"

using namespace Engine;

namespace Brickvale {
namespace {

float Vary(float value, float variance) {
    // The variance is the full width: 180 with 20 gives 170 to 190.
    return value + variance * SeededRandom::Shared().Range(-0.5f, 0.5f);
}

} // namespace

void Repeat::OnStart() {
    mSource = GetNode().GetComponents<AudioSource>().at(0);
    mStartPitch = mSource->pitch;
    mInterval = Vary(repeatTime, randVariance);
}

void Repeat::OnUpdate() {
    mElapsed += Time::Delta();
    if (mSource && mInterval < mElapsed) {
        mElapsed = 0;
        mInterval = Vary(repeatTime, randVariance);
        mSource->pitch = Vary(mStartPitch, pitchVariance);
        mSource->Play();
    }
}

} // namespace Brickvale
