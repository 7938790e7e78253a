#pragma once

#include "engine/render/GpuResource.h"
#include "engine/render/gl/GlObject.h"

#include <cstdint>
#include <memory>

namespace Engine {

/// The OpenGL side of a resource.
class GlResource : public GpuResource {
protected:
    /// The `T` in `slot`; made anew when there is none, or when it belongs to a context that has ended.
    template <typename T>
    static T& In(GpuSlot& slot) {
        if (!slot.resource || static_cast<GlResource&>(*slot.resource).mGeneration != GlObject::Generation()) {
            slot.resource = std::make_unique<T>();
        }
        return static_cast<T&>(*slot.resource);
    }

private:
    uint32_t mGeneration = GlObject::Generation();
};

} // namespace Engine
