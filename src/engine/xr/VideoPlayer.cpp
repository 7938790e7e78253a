/*
 * Runs a countdown in unscaled time and, when it expires, decodes up to the frame now due and
 * uploads it to the texture. `Play` fills `mDecoder` and `Stop` empties it, which is what
 * `IsPlaying` reports.
 */
#include "engine/xr/VideoPlayer.h"

#include "engine/core/Time.h"
#include "engine/formats/Files.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/xr/TheoraDecoder.h"

namespace Engine {

VideoPlayer::VideoPlayer() = default;

VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::Play(const std::filesystem::path& clip) {
    try {
        mDecoder = std::make_unique<TheoraDecoder>(ReadFile(clip));
        // Makes the first frame due immediately.
        mSecondsToNextFrame = 0;
        ShowDueFrame();
    } catch (const std::runtime_error& error) {
        Log::Error("Cannot play {}: {}", clip.string(), error.what());
        Stop();
    }
}

void VideoPlayer::Stop() {
    mDecoder.reset();
}

void VideoPlayer::OnUpdate() {
    mSecondsToNextFrame -= Time::UnscaledDelta();
    if (!IsPlaying() || mSecondsToNextFrame > 0) {
        return;
    }
    bool goesOn = false;
    Guarded("Playing a video", [&] { goesOn = ShowDueFrame(); });
    if (!goesOn) {
        // Stops before raising the event, so a listener may start another clip without it being
        // stopped here.
        Stop();
        ClipEnded.Raise();
    }
}

bool VideoPlayer::ShowDueFrame() {
    // Catches up after a slow update: with 0.04 s frames and a countdown of -0.05, two are decoded
    // and 0.03 s remains. Only the last is converted.
    while (mSecondsToNextFrame <= 0) {
        if (!mDecoder->NextFrame()) {
            return false;
        }
        mSecondsToNextFrame += mDecoder->SecondsPerFrame();
    }

    const Image picture = mDecoder->Picture();
    // Reuses the texture while the size is unchanged.
    if (mTexture && mTexture->Width() == picture.Width() && mTexture->Height() == picture.Height()) {
        mTexture->SetPixels(picture.Pixels());
    } else {
        mTexture = std::make_shared<Texture>(picture);
    }
    if (target) {
        target->SetMainTexture(mTexture);
    }
    return true;
}

} // namespace Engine
