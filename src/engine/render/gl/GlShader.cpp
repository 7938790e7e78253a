/*
 * Turns a shader and a keyword mask into a compiled program by way of two maps: one leads from
 * masks to programs, the other from `#define` texts to programs, so masks that differ only in
 * keywords the source lacks share one program.
 */
#include "engine/render/gl/GlShader.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/render/Shader.h"

namespace Engine {

GlProgram* GlShader::Variant(Shader& shader, uint64_t keywords) {
    GlShader& self = In<GlShader>(shader.mGpu);
    if (const auto known = self.mVariants.find(keywords); known != self.mVariants.end()) {
        return known->second;
    }

    // Entered as null before compiling, so a mask that fails is found above the next time and is
    // neither compiled nor logged again.
    GlProgram*& variant = self.mVariants[keywords];
    try {
        if (self.mSource.empty()) {
            self.mSource = shader.ExpandedSource();
        }
        // Searches `mSource`, which must be filled by now.
        const std::string defines = self.DefinesFor(keywords);
        std::unique_ptr<GlProgram>& program = self.mPrograms[defines];
        if (!program) {
            program = std::make_unique<GlProgram>(defines + self.mSource);
        }
        variant = program.get();
    } catch (const DataError& error) {
        Log::Error("Shader {}: {}", shader.Name(), error.what());
    }
    return variant;
}

std::string GlShader::DefinesFor(uint64_t keywords) const {
    std::string defines;
    for (const std::string& keyword : ShaderValues::KeywordNames(keywords)) {
        if (mSource.find(keyword) != std::string::npos) {
            defines += "#define " + keyword + " 1\n";
        }
    }
    // Each draw of a call from shared buffers finds its own place by its number.
    if (defines.find("#define BATCHED ") != std::string::npos) {
        defines = "#extension GL_ARB_shader_draw_parameters : enable\n" + defines;
    }
    return defines;
}

} // namespace Engine
