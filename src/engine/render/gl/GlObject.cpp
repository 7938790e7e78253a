/*
 * Creates OpenGL names and defers their deletion. A destroyed object queues its name under a lock,
 * which any thread may do, and `DeleteRetired` later deletes the queue with the context current.
 * Each object remembers the generation it was made in, so names of an ended context are dropped
 * instead of queued.
 */
#include "engine/render/gl/GlObject.h"

#include <epoxy/gl.h>

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace Engine {
namespace {

using Kind = GlObject::Kind;

struct Retired {
    std::mutex mutex;
    std::vector<std::pair<Kind, GLuint>> names;
};

/// Never destroyed, since static resources retire their names at exit.
Retired& RetiredNames() {
    static Retired& retired = *new Retired;
    return retired;
}

std::atomic<uint32_t> gGeneration = 0;

GLuint Create(Kind kind) {
    GLuint name = 0;
    switch (kind) {
    case Kind::Buffer:
        glGenBuffers(1, &name);
        break;
    case Kind::VertexArray:
        glGenVertexArrays(1, &name);
        break;
    case Kind::Texture:
        glGenTextures(1, &name);
        break;
    case Kind::Framebuffer:
        glGenFramebuffers(1, &name);
        break;
    case Kind::Renderbuffer:
        glGenRenderbuffers(1, &name);
        break;
    case Kind::Program:
        name = glCreateProgram();
        break;
    }
    return name;
}

void Delete(Kind kind, GLuint name) {
    switch (kind) {
    case Kind::Buffer:
        return glDeleteBuffers(1, &name);
    case Kind::VertexArray:
        return glDeleteVertexArrays(1, &name);
    case Kind::Texture:
        return glDeleteTextures(1, &name);
    case Kind::Framebuffer:
        return glDeleteFramebuffers(1, &name);
    case Kind::Renderbuffer:
        return glDeleteRenderbuffers(1, &name);
    case Kind::Program:
        return glDeleteProgram(name);
    }
}

} // namespace

GlObject::GlObject(Kind kind) : mName(Create(kind)), mGeneration(gGeneration), mKind(kind) {}

// The source is left with name 0, for which the destructor does nothing.
GlObject::GlObject(GlObject&& other) noexcept
    : mName(std::exchange(other.mName, 0)), mGeneration(other.mGeneration), mKind(other.mKind) {}

// The old name passes to `other` and is retired when that is destroyed.
GlObject& GlObject::operator=(GlObject&& other) noexcept {
    std::swap(mName, other.mName);
    std::swap(mGeneration, other.mGeneration);
    std::swap(mKind, other.mKind);
    return *this;
}

GlObject::~GlObject() {
    if (mName == 0) {
        return;
    }
    const std::scoped_lock lock(RetiredNames().mutex);
    // A later context may have given the same number to another object, so an outdated name must
    // not reach the queue. The lock keeps the generation from changing between the test and the
    // insertion.
    if (mGeneration == gGeneration) {
        RetiredNames().names.emplace_back(mKind, mName);
    }
}

uint32_t GlObject::Generation() {
    return gGeneration;
}

void GlObject::DeleteRetired() {
    const std::scoped_lock lock(RetiredNames().mutex);
    for (const auto& [kind, name] : RetiredNames().names) {
        Delete(kind, name);
    }
    RetiredNames().names.clear();
}

// Clearing and counting up under one lock leaves no moment at which a name of the old context
// could enter the new queue.
void GlObject::EndGeneration() {
    const std::scoped_lock lock(RetiredNames().mutex);
    RetiredNames().names.clear();
    ++gGeneration;
}

} // namespace Engine
