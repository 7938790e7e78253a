/*
 * Builds a program from one source text and feeds it the values of materials. The constructor
 * compiles, links and lists the uniforms whose names start with an underscore, as numbers or as
 * samplers with fixed texture units. `Use` then makes the program current and brings those up to
 * date for a material, sending just the numbers that differ from the last ones sent. The
 * per-object setters write to the program in use, so `Use` or `Resume` must come first.
 */
#include "engine/render/gl/GlProgram.h"

#include "engine/core/Error.h"
#include "engine/core/FreeMemory.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GlTexture.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <utility>

namespace Engine {
namespace {

constexpr int kMatrixComponents = 16;

/// From this version on, or with the extension below, a context can let its compiler go.
constexpr int kReleasingVersion = 41;

/// Whether a program was linked since the driver last let go of its compiler. Main thread only.
bool gCompilerInUse = false;

// Longer logs are cut to the size of the array. As it starts out zeroed, a driver that writes
// nothing yields an empty string.
template <typename Getter>
std::string InfoLog(Getter get, GLuint name) {
    std::array<char, 4096> text{};
    get(name, static_cast<GLsizei>(text.size()), nullptr, text.data());
    return text.data();
}

void AttachStage(GLuint program, GLenum stage, const std::string& source) {
    // GLSL wants the version before all else, so it can't be part of `source`, which comes after
    // the define that tells the two stages apart.
    const char* parts[] = {"#version 330 core\n", stage == GL_VERTEX_SHADER ? "#define VERTEX_STAGE 1\n" : "",
                           source.c_str()};
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, std::size(parts), parts, nullptr);
    glCompileShader(shader);
    glAttachShader(program, shader);
    // While attached, the shader is only marked for deletion, so its status and log can still be
    // read below, and it goes away with the program.
    glDeleteShader(shader);

    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        throw DataError(InfoLog(glGetShaderInfoLog, shader));
    }
}

/// 0 for samplers.
int ComponentsOf(GLenum type) {
    switch (type) {
    case GL_FLOAT:
        return 1;
    case GL_FLOAT_VEC2:
        return 2;
    case GL_FLOAT_VEC3:
        return 3;
    case GL_FLOAT_VEC4:
        return 4;
    case GL_FLOAT_MAT4:
        return kMatrixComponents;
    case GL_SAMPLER_2D:
    case GL_SAMPLER_2D_ARRAY:
    case GL_SAMPLER_CUBE:
        return 0;
    default:
        throw DataError("A material's uniform must be a float, a vector, a mat4 or a sampler");
    }
}

// The material's own value wins over the global one; null means that neither has it.
const ShaderValues::Value* Lookup(const ShaderValues& material, ShaderProperty property) {
    const ShaderValues::Value* value = material.Find(property);
    return value ? value : ShaderGlobals().Find(property);
}

} // namespace

GlProgram::GlProgram(const std::string& source) {
    const GLuint program = mProgram.Name();
    AttachStage(program, GL_VERTEX_SHADER, source);
    AttachStage(program, GL_FRAGMENT_SHADER, source);
    glLinkProgram(program);
    // Set before the result is checked, so that a failed link counts as use of the compiler too.
    gCompilerInUse = true;

    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        throw DataError(InfoLog(glGetProgramInfoLog, program));
    }

    // `glUniform1i` writes to the program in use. A uniform that the shader lacks has location -1,
    // which OpenGL ignores, so shaders need not declare all of these.
    glUseProgram(program);
    mModelLocation = glGetUniformLocation(program, "uModel");
    mTintLocation = glGetUniformLocation(program, "uTint");
    mDrawOffsetsLocation = glGetUniformLocation(program, "uDrawOffsets");
    glUniform1i(glGetUniformLocation(program, "uShadowMap"), kShadowMapUnit);
    glUniform1i(glGetUniformLocation(program, "uReflections"), kReflectionsUnit);
    FindUniforms();
}

void GlProgram::ReleaseCompiler() {
    static const bool canRelease =
        epoxy_gl_version() >= kReleasingVersion || epoxy_has_gl_extension("GL_ARB_ES2_compatibility");
    // The exchange clears the flag even where the compiler can't be released, and makes further
    // calls do nothing until another program is linked.
    if (std::exchange(gCompilerInUse, false) && canRelease) {
        glReleaseShaderCompiler();
        // What the compiler held lies in many pieces among memory still in use, which would otherwise stay ours.
        ReturnFreeMemory();
    }
}

void GlProgram::FindUniforms() {
    GLint uniforms = 0;
    glGetProgramiv(mProgram.Name(), GL_ACTIVE_UNIFORMS, &uniforms);
    for (GLint i = 0; i < uniforms; ++i) {
        std::array<char, 128> text{};
        GLint count = 0;
        GLenum type = 0;
        glGetActiveUniform(mProgram.Name(), static_cast<GLuint>(i), text.size(), nullptr, &count, &type, text.data());
        std::string name = text.data();
        // Uniforms without the underscore, such as `uModel`, are set by other means.
        if (!name.starts_with('_')) {
            continue;
        }
        // Arrays are reported with a subscript: `_Weights[0]` becomes `_Weights`, the name under
        // which values are looked up.
        name = name.substr(0, name.find('['));
        if (const int components = ComponentsOf(type); components > 0) {
            AddNumber(name, components, count);
        } else {
            // Units follow the order of discovery, so the third sampler gets `kFirstMaterialUnit`
            // + 2. They are set once here, and `Use` just binds textures to them.
            const int unit = kFirstMaterialUnit + static_cast<int>(mSamplers.size());
            glUniform1i(glGetUniformLocation(mProgram.Name(), name.c_str()), unit);
            mSamplers.push_back({ShaderProperty(name), unit});
        }
    }
}

// A `uniform float _Fade = 0.5` is read back as 0.5, which `Use` falls back on when nothing sets
// the property.
void GlProgram::AddNumber(const std::string& name, int components, int count) {
    const GLint location = glGetUniformLocation(mProgram.Name(), name.c_str());
    std::vector<float> initial(static_cast<size_t>(components * count));
    glGetUniformfv(mProgram.Name(), location, initial.data());
    mNumbers.push_back({ShaderProperty(name), location, components, count, initial, initial});
}

void GlProgram::Use(const ShaderValues& material, Texture* mainTexture) {
    glUseProgram(mProgram.Name());
    for (Number& number : mNumbers) {
        const ShaderValues::Value* value = Lookup(material, number.property);
        // Falling back on the initial value keeps a number set for one material from staying on
        // for the next.
        Upload(number, value ? value->numbers : number.initial);
    }
    for (const Sampler& sampler : mSamplers) {
        const ShaderValues::Value* value = Lookup(material, sampler.property);
        // A sampler without a texture gets the white one, so that multiplying by it changes
        // nothing.
        Texture* texture = value && value->texture ? value->texture.get() : Texture::White().get();
        // `mainTexture`, if given, takes the place of both the material's and the global main
        // texture.
        GlTexture::Of(mainTexture && sampler.property == Material::MainTextureProperty() ? *mainTexture : *texture)
            .Bind(sampler.unit);
    }
}

// Surplus values are cut off, so a vec3 given four floats takes the first three. If fewer are
// given, the rest keep what they held. The program must be in use.
void GlProgram::Upload(Number& number, const std::vector<float>& values) {
    const auto given = std::span(values).first(std::min(values.size(), number.current.size()));
    if (std::equal(given.begin(), given.end(), number.current.begin())) {
        return;
    }
    std::ranges::copy(given, number.current.begin());

    const float* data = number.current.data();
    switch (number.components) {
    case 1:
        return glUniform1fv(number.location, number.count, data);
    case 2:
        return glUniform2fv(number.location, number.count, data);
    case 3:
        return glUniform3fv(number.location, number.count, data);
    case 4:
        return glUniform4fv(number.location, number.count, data);
    // `ComponentsOf` leaves only matrices for this case. They are passed on untransposed, so their
    // values must be in column order.
    default:
        return glUniformMatrix4fv(number.location, number.count, GL_FALSE, data);
    }
}

void GlProgram::SetObject(const Matrix4& toWorld, Color tint) const {
    glUniformMatrix4fv(mModelLocation, 1, GL_FALSE, toWorld.Data());
    glUniform4f(mTintLocation, tint.r, tint.g, tint.b, tint.a);
}

// Uniform values stay with the program, so it can go on without sending them again. Textures are
// not bound anew.
void GlProgram::Resume() const {
    glUseProgram(mProgram.Name());
}

// Offsets beyond `kBatchedDraws` are dropped, so a caller with more draws has to split them.
void GlProgram::SetDrawOffsets(std::span<const Vector4> offsets) const {
    glUniform4fv(mDrawOffsetsLocation, static_cast<GLsizei>(std::min(offsets.size(), kBatchedDraws)),
                 reinterpret_cast<const float*>(offsets.data()));
}

} // namespace Engine
