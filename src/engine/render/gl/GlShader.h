#pragma once

#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlResource.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Engine {

class Shader;

/// The programs of one shader.
class GlShader final : public GlResource {
public:
    /// Compiles on first use. Null when that fails, which is logged once.
    static GlProgram* Variant(Shader& shader, uint64_t keywords);

private:
    std::string DefinesFor(uint64_t keywords) const;

    std::string mSource;
    std::map<uint64_t, GlProgram*> mVariants;

    /// By the text of their `#define`s, which leaves out the keywords that the source never mentions.
    std::map<std::string, std::unique_ptr<GlProgram>> mPrograms;
};

} // namespace Engine
