#pragma once

#include "engine/render/GpuResource.h"

#include <memory>
#include <string>
#include <string_view>

namespace Engine {

/// A GLSL file of `assets/shaders`, compiled on first use once for each set of keywords. See docs/rendering.md.
class Shader {
public:
    /// The shader in `<name>.glsl`, or null when there is no such file. A name always gives the same object.
    static std::shared_ptr<Shader> Find(std::string_view name);

    /// `source` may include files of the shader folder.
    Shader(std::string name, std::string source);

    const std::string& Name() const { return mName; }

    /// The source with each `#include "file"` replaced, every file at most once. Throws `DataError` for a missing one.
    std::string ExpandedSource() const;

private:
    friend class GlShader;

    std::string mName;
    std::string mSource;
    GpuSlot mGpu;
};

} // namespace Engine
