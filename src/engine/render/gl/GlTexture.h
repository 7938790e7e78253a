#pragma once

#include "engine/formats/Image.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GlResource.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace Engine {

class RenderTarget;

class GlTexture final : public GlResource {
public:
    /// Uploads what has changed.
    static GlTexture& Of(Texture& texture);

    uint32_t Name() const { return mTexture.Name(); }
    void Bind(int unit) const;

    /// For a render target: the framebuffer that draws into `face`.
    uint32_t Framebuffer(int face = 0);

    /// For a render target: its depth buffer, which is made on first use.
    const std::shared_ptr<RenderTarget>& Depth();

    /// The OpenGL internal format.
    static uint32_t StorageOf(TextureFormat format);

private:
    void Allocate(Texture& texture);
    void UploadRows(Texture& texture);
    void ClearRows(const Texture& texture) const;
    void UploadRegions(Texture& texture);
    void ApplySettings(const TextureSettings& settings);
    void Attach(uint32_t attachment, uint32_t textureTarget, uint32_t textureName);

    GlObject mTexture{GlObject::Kind::Texture};
    GlObject mFramebuffer;
    std::shared_ptr<RenderTarget> mDepth;
    std::optional<TextureSettings> mSettings;
    uint32_t mTarget = 0;
    int mWidth = 0;
    int mHeight = 0;
    int mAttachedFace = -1;
};

} // namespace Engine
