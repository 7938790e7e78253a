#pragma once

#include <memory>

namespace Engine {

/// The GL context that is current on this thread, described for a headset's runtime so that it can share our pictures.
/// Main thread only.
struct XrGlBinding {
    /// The instance extension that the runtime needs for it, beside the one for OpenGL itself; null for none.
    const char* extension = nullptr;
    /// Heads the chain of the session's create info. Null without a context that a runtime can be given.
    std::shared_ptr<const void> structure;

    static XrGlBinding OfCurrentContext();
};

} // namespace Engine
