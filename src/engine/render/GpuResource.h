#pragma once

#include <memory>

namespace Engine {

/// What the graphics back end keeps for a mesh, texture or shader. Made on first use, so never without a window.
class GpuResource {
public:
    virtual ~GpuResource() = default;
};

/// A resource's place for its `GpuResource`. A copy starts empty, so that the resource itself can be copied freely.
class GpuSlot {
public:
    GpuSlot() = default;
    GpuSlot(const GpuSlot&) {}
    GpuSlot& operator=(const GpuSlot&) {
        resource.reset();
        return *this;
    }

    std::unique_ptr<GpuResource> resource;
};

} // namespace Engine
