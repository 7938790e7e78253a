/*
 * Encodes a run of pictures as Theora video and collects the resulting Ogg pages in memory.
 * EncodeTheora takes the size from the first picture, then hands each picture to the encoder,
 * which converts it to three colour planes, compresses it and appends the pages to the file. The
 * stream headers are written on construction, so they come before any picture. The last picture
 * has to be announced as such, because that closes the stream.
 */
#include "assetgen/controls/TheoraEncoder.h"

#include "engine/core/Error.h"

#include <theora/theoraenc.h>

#include <array>

namespace Controls {

using namespace Engine;

namespace {

class Encoder {
public:
    Encoder(int width, int height, int framesPerSecond) {
        constexpr int kQuality = 56;
        th_info info;
        th_info_init(&info);
        info.frame_width = info.pic_width = width;
        info.frame_height = info.pic_height = height;
        info.fps_numerator = framesPerSecond;
        info.fps_denominator = 1;
        // Chroma is kept at full resolution, which is why ToPlanes can make all three planes the
        // size of the picture.
        info.pixel_fmt = TH_PF_444;
        info.quality = kQuality;
        mContext = th_encode_alloc(&info);
        BV_ASSERT(mContext != nullptr);

        // The encoder reports its highest speed level, which is then set: quicker encoding for a
        // somewhat larger file.
        int speed = 0;
        th_encode_ctl(mContext, TH_ENCCTL_GET_SPLEVEL_MAX, &speed, sizeof speed);
        th_encode_ctl(mContext, TH_ENCCTL_SET_SPLEVEL, &speed, sizeof speed);
        ogg_stream_init(&mStream, 1);
        WriteHeaders();
    }

    // A copy would free the same context and stream a second time.
    Encoder(const Encoder&) = delete;

    ~Encoder() {
        ogg_stream_clear(&mStream);
        th_encode_free(mContext);
    }

    void Add(const Image& picture, bool isLast) {
        std::array<Bytes, 3> planes = ToPlanes(picture);
        th_ycbcr_buffer buffer;
        for (size_t plane = 0; plane < planes.size(); ++plane) {
            buffer[plane] = {picture.Width(), picture.Height(), picture.Width(), planes[plane].data()};
        }
        BV_ASSERT(th_encode_ycbcr_in(mContext, buffer) == 0);
        // A packet's data belongs to the encoder and lasts only until its next call, so each one
        // is written out before the next is fetched.
        for (ogg_packet packet; th_encode_packetout(mContext, isLast, &packet) > 0;) {
            Write(packet);
        }
    }

    const Bytes& File() const { return mFile; }

private:
    /// Studio-range luma and chroma by the coefficients of Rec. 601, top row first.
    static std::array<Bytes, 3> ToPlanes(const Image& picture) {
        std::array<Bytes, 3> planes;
        // Image rows count upwards from the bottom, while Theora expects the top row first.
        for (int y = picture.Height() - 1; y >= 0; --y) {
            for (const auto [r, g, b, alpha] : picture.Row(y)) {
                // White gives 16 + ((220 * 255 + 128) >> 8) = 235 and black gives 16. For any grey
                // the chroma weights cancel out and leave 128.
                planes[0].push_back(static_cast<uint8_t>(16 + ((66 * r + 129 * g + 25 * b + 128) >> 8)));
                planes[1].push_back(static_cast<uint8_t>(128 + ((112 * b - 38 * r - 74 * g + 128) >> 8)));
                planes[2].push_back(static_cast<uint8_t>(128 + ((112 * r - 94 * g - 18 * b + 128) >> 8)));
            }
        }
        return planes;
    }

    void WriteHeaders() {
        th_comment comment;
        th_comment_init(&comment);
        for (ogg_packet packet; th_encode_flushheader(mContext, &comment, &packet) > 0;) {
            Write(packet);
        }
        th_comment_clear(&comment);
    }

    void Write(ogg_packet& packet) {
        ogg_stream_packetin(&mStream, &packet);
        // Flushing after each packet, instead of waiting for full pages, puts the first header on
        // a page of its own, as Ogg demands for Theora, and leaves nothing behind at the end. A
        // large packet may fill several pages, hence the loop.
        for (ogg_page page; ogg_stream_flush(&mStream, &page) != 0;) {
            mFile.insert(mFile.end(), page.header, page.header + page.header_len);
            mFile.insert(mFile.end(), page.body, page.body + page.body_len);
        }
    }

    th_enc_ctx* mContext;
    ogg_stream_state mStream{};
    Bytes mFile;
};

} // namespace

Bytes EncodeTheora(int frameCount, int framesPerSecond, const std::function<Image(int)>& frameAt) {
    // Drawn ahead of the loop because the encoder needs its size, and used again there so that
    // frame 0 is not drawn twice.
    const Image first = frameAt(0);
    Encoder encoder(first.Width(), first.Height(), framesPerSecond);
    for (int frame = 0; frame < frameCount; ++frame) {
        encoder.Add(frame == 0 ? first : frameAt(frame), frame + 1 == frameCount);
    }
    return encoder.File();
}

} // namespace Controls
