/*
 * Keeps an OpenGL texture in step with its `Texture`. `Of` is the way in: it allocates storage on
 * first use, applies settings that differ, then sends changed rows and waiting regions and resets
 * those marks, so a call with nothing pending uploads nothing. For render targets there is also
 * one framebuffer, made when something is first attached, which takes its color face and its depth
 * texture on demand.
 */
#include "engine/render/gl/GlTexture.h"

#include "engine/core/Error.h"
#include "engine/render/RenderTarget.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace Engine {
namespace {

/// Uploads use a unit of their own, so that they never disturb what a draw has bound.
constexpr int kUploadUnit = 15;
constexpr int kCubeFaces = 6;
// Beyond the last level of a full chain at any possible size, so it sets no limit.
constexpr int kLastMipLevel = 1000;

/// How many rows of a write-only texture one upload of zeros covers, which bounds the memory that clearing it takes.
constexpr int kRowsClearedAtOnce = 64;

struct PixelLayout {
    GLenum storage;
    GLenum channels;
    GLenum type;
};

// The format's number picks the row, so the rows must stay in the order of `TextureFormat`.
PixelLayout LayoutOf(TextureFormat format) {
    static constexpr PixelLayout kLayouts[] = {{GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE},
                                               {GL_R8, GL_RED, GL_UNSIGNED_BYTE},
                                               {GL_RGBA16F, GL_RGBA, GL_FLOAT},
                                               {GL_RGBA32F, GL_RGBA, GL_FLOAT},
                                               {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8}};
    return kLayouts[static_cast<size_t>(format)];
}

GLint MipFilterOf(TextureFilter filter) {
    static constexpr GLint kFilters[] = {GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST_MIPMAP_LINEAR, GL_LINEAR_MIPMAP_NEAREST,
                                         GL_LINEAR_MIPMAP_LINEAR};
    return kFilters[static_cast<size_t>(filter)];
}

// A cube is known only to `RenderTarget`, so that is asked first. Even a single layer makes an
// array; 0 layers means a plain texture.
GLenum TargetOf(const Texture& texture) {
    if (const auto* target = dynamic_cast<const RenderTarget*>(&texture); target && target->IsCube()) {
        return GL_TEXTURE_CUBE_MAP;
    }
    return texture.Settings().layers > 0 ? GL_TEXTURE_2D_ARRAY : GL_TEXTURE_2D;
}

} // namespace

GlTexture& GlTexture::Of(Texture& texture) {
    GlTexture& self = In<GlTexture>(texture.mGpu);
    // `Allocate` leaves `mSettings` empty, which differs from any settings, so a new texture also
    // gets its parameters from the next step.
    if (!self.mSettings) {
        self.Allocate(texture);
    }
    if (self.mSettings != texture.Settings()) {
        self.ApplySettings(texture.Settings());
    }
    if (texture.mChangedBegin < texture.mChangedEnd) {
        self.UploadRows(texture);
    }
    if (!texture.mWaitingRegions.empty()) {
        self.UploadRegions(texture);
    }
    return self;
}

uint32_t GlTexture::StorageOf(TextureFormat format) {
    return LayoutOf(format).storage;
}

void GlTexture::Bind(int unit) const {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(mTarget, mTexture.Name());
}

// An array's layers lie one below the other in the `Texture`: a height of 1024 with 4 layers gives
// layers 256 high. Storage made from a null pointer has undefined content, which the last step
// deals with.
void GlTexture::Allocate(Texture& texture) {
    mTarget = TargetOf(texture);
    mWidth = texture.Width();
    mHeight = texture.Height();
    Bind(kUploadUnit);

    const auto [storage, channels, type] = LayoutOf(texture.Settings().format);
    const auto format = static_cast<GLint>(storage);
    if (mTarget == GL_TEXTURE_2D_ARRAY) {
        const int layers = texture.Settings().layers;
        glTexImage3D(mTarget, 0, format, mWidth, mHeight / layers, layers, 0, channels, type, nullptr);
    } else if (mTarget == GL_TEXTURE_CUBE_MAP) {
        for (GLenum face = 0; face < kCubeFaces; ++face) {
            glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, format, mWidth, mHeight, 0, channels, type, nullptr);
        }
    } else {
        glTexImage2D(mTarget, 0, format, mWidth, mHeight, 0, channels, type, nullptr);
    }
    if (texture.IsReadable()) {
        // Marks every row as changed, so that `Of` uploads the whole content right after this.
        texture.RowsChanged(0, mHeight);
    } else if (texture.mWriteOnly) {
        // A first region that fills the texture leaves nothing to clear.
        const std::vector<Texture::WaitingRegion>& regions = texture.mWaitingRegions;
        if (regions.empty() || regions.front().width != mWidth || regions.front().height != mHeight) {
            ClearRows(texture);
        }
    }
}

// Relies on `Allocate` having bound the texture. A height of 150 takes three uploads, of 64, 64
// and 22 rows, from the same block of zeros.
void GlTexture::ClearRows(const Texture& texture) const {
    BV_ASSERT(mTarget == GL_TEXTURE_2D);
    const PixelLayout layout = LayoutOf(texture.Settings().format);
    const int rows = std::min(mHeight, kRowsClearedAtOnce);
    const Bytes zeros(texture.OffsetOf(0, rows));
    for (int first = 0; first < mHeight; first += rows) {
        glTexSubImage2D(mTarget, 0, 0, first, mWidth, std::min(rows, mHeight - first), layout.channels, layout.type,
                        zeros.data());
    }
}

// For an array, the bytes of a region must cover all layers in full, as its rectangle is not
// consulted.
void GlTexture::UploadRegions(Texture& texture) {
    Bind(kUploadUnit);
    const PixelLayout layout = LayoutOf(texture.Settings().format);
    for (const Texture::WaitingRegion& region : texture.mWaitingRegions) {
        if (mTarget == GL_TEXTURE_2D_ARRAY) {
            const int layers = texture.Settings().layers;
            glTexSubImage3D(mTarget, 0, 0, 0, 0, mWidth, mHeight / layers, layers, layout.channels, layout.type,
                            region.bytes.data());
        } else {
            glTexSubImage2D(mTarget, 0, region.x, region.y, region.width, region.height, layout.channels, layout.type,
                            region.bytes.data());
        }
    }
    // Once after all regions, since each call rebuilds the smaller levels from the first. Any
    // count but 1, 0 included, asks for them.
    if (texture.Settings().mipLevels != 1) {
        glGenerateMipmap(mTarget);
    }
    texture.mWaitingRegions = {};
}

// Sends the rows from `mChangedBegin` up to but not including `mChangedEnd`: 10 and 14 send four
// rows, starting at row 10. An array is sent whole, whichever rows have changed.
void GlTexture::UploadRows(Texture& texture) {
    Bind(kUploadUnit);
    const PixelLayout layout = LayoutOf(texture.Settings().format);
    if (mTarget == GL_TEXTURE_2D_ARRAY) {
        const int layers = texture.Settings().layers;
        glTexSubImage3D(mTarget, 0, 0, 0, 0, mWidth, mHeight / layers, layers, layout.channels, layout.type,
                        texture.mBytes.data());
    } else {
        const int first = texture.mChangedBegin;
        glTexSubImage2D(mTarget, 0, 0, first, mWidth, texture.mChangedEnd - first, layout.channels, layout.type,
                        &texture.mBytes[texture.OffsetOf(0, first)]);
    }
    if (texture.Settings().mipLevels != 1) {
        glGenerateMipmap(mTarget);
    }
    // An empty range, which `Of` takes as nothing to upload.
    texture.mChangedBegin = texture.mChangedEnd = 0;
}

void GlTexture::ApplySettings(const TextureSettings& settings) {
    mSettings = settings;
    Bind(kUploadUnit);
    // Both filters show square pixels when magnified; how they shrink across mip levels comes from
    // `MipFilterOf`.
    const bool square = settings.filter == TextureFilter::Point || settings.filter == TextureFilter::Crisp;
    const GLint filter = square ? GL_NEAREST : GL_LINEAR;
    const GLint wrap = settings.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(mTarget, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(mTarget, GL_TEXTURE_MIN_FILTER, settings.mipLevels == 1 ? filter : MipFilterOf(settings.filter));
    // The parameter is the index of the last level, not a count: 4 levels give 3. A count of 0
    // leaves the chain unlimited.
    glTexParameteri(mTarget, GL_TEXTURE_MAX_LEVEL, settings.mipLevels > 0 ? settings.mipLevels - 1 : kLastMipLevel);
    glTexParameteri(mTarget, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(mTarget, GL_TEXTURE_WRAP_T, wrap);
}

// All faces share one framebuffer, so asking for another face redirects the name that was returned
// before. Finish drawing into one face before asking for the next. The initial -1 matches no face,
// so the first call attaches.
uint32_t GlTexture::Framebuffer(int face) {
    if (face != mAttachedFace) {
        mAttachedFace = face;
        const bool cube = mTarget == GL_TEXTURE_CUBE_MAP;
        Attach(GL_COLOR_ATTACHMENT0, cube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face) : GL_TEXTURE_2D,
               mTexture.Name());
    }
    return mFramebuffer.Name();
}

// The faces of a cube share this one depth texture. `Of` allocates it here, because attaching
// needs its storage and name.
const std::shared_ptr<RenderTarget>& GlTexture::Depth() {
    if (!mDepth) {
        mDepth = std::make_shared<RenderTarget>(mWidth, mHeight, TextureFormat::Depth);
        mDepth->SetFilter(TextureFilter::Point);
        Attach(GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, Of(*mDepth).mTexture.Name());
    }
    return mDepth;
}

void GlTexture::Attach(uint32_t attachment, uint32_t textureTarget, uint32_t textureName) {
    if (!mFramebuffer) {
        mFramebuffer = GlObject(GlObject::Kind::Framebuffer);
    }
    // Attaching through the read binding leaves the framebuffer that is being drawn into bound.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, mFramebuffer.Name());
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, attachment, textureTarget, textureName, 0);
}

} // namespace Engine
