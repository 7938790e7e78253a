#pragma once

#include <cstdint>

namespace Engine {

/// Owns one OpenGL name. It may be destroyed on any thread, and after its context: deletion is left to `DeleteRetired`.
class GlObject {
public:
    enum class Kind : uint8_t { Buffer, VertexArray, Texture, Framebuffer, Renderbuffer, Program };

    GlObject() = default;
    explicit GlObject(Kind kind);
    GlObject(GlObject&& other) noexcept;
    GlObject& operator=(GlObject&& other) noexcept;
    ~GlObject();

    uint32_t Name() const { return mName; }
    explicit operator bool() const { return mName != 0; }

    /// Counts the contexts that have ended.
    static uint32_t Generation();

    static void DeleteRetired();

    /// Forgets all names, as the context takes them with it.
    static void EndGeneration();

private:
    uint32_t mName = 0;
    uint32_t mGeneration = 0;
    Kind mKind = Kind::Buffer;
};

} // namespace Engine
