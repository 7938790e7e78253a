/*
 * Decodes Theora video from an Ogg file held in memory. The constructor hands the whole file to
 * libogg and reads the header packets that set up the decoder. After that, each `NextFrame` feeds
 * one packet to libtheora, and `Picture` converts the latest decoded planes to RGB. `State` owns
 * the C structures of both libraries, and its `NextPacket` supplies headers and frames alike, so
 * they must be read in file order.
 */
#include "engine/xr/TheoraDecoder.h"

#include "engine/core/Error.h"

#include <theora/theoradec.h>

#include <algorithm>

namespace Engine {

namespace {

// A Theora stream opens with its identification, comment and setup headers.
constexpr int kHeaderPackets = 3;

/// From studio-range luma and chroma, by the coefficients of Rec. 601.
Color32 ToRgb(int luma, int blueChroma, int redChroma) {
    // Fixed point with 8 fractional bits, where 128 adds a half for rounding. With neutral chroma,
    // luma 235 gives 298 * 219 + 128 = 65390, which shifts down to 255; luma 16 gives 0.
    const int y = 298 * (luma - 16) + 128;
    const int u = blueChroma - 128;
    const int v = redChroma - 128;
    const auto toByte = [](int scaled) { return static_cast<uint8_t>(Clamp(scaled >> 8, 0, 255)); };
    return {toByte(y + 409 * v), toByte(y - 100 * u - 208 * v), toByte(y + 516 * u), 255};
}

} // namespace

struct TheoraDecoder::State {
    State() {
        ogg_sync_init(&sync);
        th_info_init(&info);
        th_comment_init(&comment);
    }

    // A copy would free the same library structures twice.
    State(const State&) = delete;

    ~State() {
        // Also runs when the outer constructor throws, so the decoder and setup may still be null,
        // which both functions accept.
        th_decode_free(decoder);
        th_setup_free(setup);
        th_comment_clear(&comment);
        th_info_clear(&info);
        ogg_stream_clear(&stream);
        ogg_sync_clear(&sync);
    }

    // Takes pages from the file until the stream can complete a packet, as one packet may span
    // several pages. `hasStream` is tested first because the stream is not initialised before the
    // first page.
    bool NextPacket(ogg_packet& packet) {
        while (!hasStream || ogg_stream_packetout(&stream, &packet) != 1) {
            ogg_page page;
            if (ogg_sync_pageout(&sync, &page) != 1) {
                return false;
            }
            // The first page's serial number selects the stream; `ogg_stream_pagein` then refuses
            // pages of other streams, such as a sound track.
            if (!std::exchange(hasStream, true)) {
                ogg_stream_init(&stream, ogg_page_serialno(&page));
            }
            ogg_stream_pagein(&stream, &page);
        }
        return true;
    }

    ogg_sync_state sync{};
    ogg_stream_state stream{};
    bool hasStream = false;
    th_info info{};
    th_comment comment{};
    th_setup_info* setup = nullptr;
    th_dec_ctx* decoder = nullptr;
};

TheoraDecoder::TheoraDecoder(ByteSpan file) : mState(std::make_unique<State>()) {
    State& state = *mState;
    const auto size = static_cast<long>(file.size());
    // If no buffer can be had, there is nothing to read, and the header loop below throws.
    if (char* buffer = ogg_sync_buffer(&state.sync, size)) {
        std::ranges::copy(file, buffer);
        ogg_sync_wrote(&state.sync, size);
    }

    for (int header = 0; header < kHeaderPackets; ++header) {
        ogg_packet packet;
        // Zero means that video data came before the headers were complete, so it is refused along
        // with the negative error codes.
        if (!state.NextPacket(packet) || th_decode_headerin(&state.info, &state.comment, &state.setup, &packet) <= 0) {
            throw DataError("The file is no Theora video");
        }
    }
    // Checked before allocation, so a header that claims an enormous frame does not reserve memory
    // for it.
    const bool fits = state.info.frame_width <= kMaxImageSide && state.info.frame_height <= kMaxImageSide &&
                      state.info.pic_width > 0 && state.info.pic_height > 0;
    state.decoder = fits ? th_decode_alloc(&state.info, state.setup) : nullptr;
    if (!state.decoder) {
        throw DataError("The video's size or format is not supported");
    }
}

TheoraDecoder::~TheoraDecoder() = default;

float TheoraDecoder::SecondsPerFrame() const {
    return static_cast<float>(mState->info.fps_denominator) / static_cast<float>(mState->info.fps_numerator);
}

bool TheoraDecoder::NextFrame() {
    ogg_packet packet;
    if (!mState->NextPacket(packet)) {
        return false;
    }
    // A packet that merely repeats the previous frame returns a positive code and counts as
    // success.
    if (th_decode_packetin(mState->decoder, &packet, nullptr) < 0) {
        throw DataError("A frame of the video is damaged");
    }
    return true;
}

Image TheoraDecoder::Picture() const {
    const th_info& info = mState->info;
    th_ycbcr_buffer planes;
    th_decode_ycbcr_out(mState->decoder, planes);
    // Chroma planes may be halved in both directions (4:2:0), in width only (4:2:2) or not at all
    // (4:4:4); the shifts map a luma position to its chroma sample.
    const int chromaShiftX = planes[1].width < planes[0].width ? 1 : 0;
    const int chromaShiftY = planes[1].height < planes[0].height ? 1 : 0;
    const auto rowOf = [&](int plane, int y) { return planes[plane].data + ptrdiff_t{y} * planes[plane].stride; };

    Image picture(static_cast<int>(info.pic_width), static_cast<int>(info.pic_height));
    for (int row = 0; row < picture.Height(); ++row) {
        // The visible picture is a window within the coded frame, so rows and columns start at its
        // offset.
        const int y = static_cast<int>(info.pic_y) + row;
        const uint8_t* luma = rowOf(0, y);
        const uint8_t* blue = rowOf(1, y >> chromaShiftY);
        const uint8_t* red = rowOf(2, y >> chromaShiftY);
        int x = static_cast<int>(info.pic_x);
        // Flips the picture vertically: of 480 rows, the first decoded one goes to row 479.
        for (Color32& pixel : picture.Row(picture.Height() - 1 - row)) {
            pixel = ToRgb(luma[x], blue[x >> chromaShiftX], red[x >> chromaShiftX]);
            ++x;
        }
    }
    return picture;
}

} // namespace Engine
