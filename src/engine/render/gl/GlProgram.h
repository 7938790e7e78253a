#pragma once

#include "engine/math/Color.h"
#include "engine/math/Matrix4.h"
#include "engine/render/ShaderValues.h"
#include "engine/render/gl/GlObject.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Engine {

class Texture;

/// A linked shader variant and its uniforms.
class GlProgram {
public:
    static constexpr int kShadowMapUnit = 0;
    static constexpr int kReflectionsUnit = 1;

    static constexpr int kFirstMaterialUnit = 2;
    /// How many draws of one call the variant for shared buffers can place, each by its own translation.
    static constexpr size_t kBatchedDraws = 128;

    /// Throws `DataError` with the compiler's message.
    explicit GlProgram(const std::string& source);

    /// Lets the driver give back what it keeps for compiling, if a program was made since it last did. Programs are
    /// made rarely and mostly in bursts, and a driver's compiler may hold many megabytes from one to the next, which
    /// costs a little time at the next compile. Once a frame.
    static void ReleaseCompiler();

    /// Makes this the current program, with the material's values. `mainTexture`, if any, replaces "_MainTex".
    void Use(const ShaderValues& material, Texture* mainTexture);

    /// The program must be in use.
    void SetObject(const Matrix4& toWorld, Color tint) const;
    /// The translation of each draw of the next call, in place of the object's own.
    void SetDrawOffsets(std::span<const Vector4> offsets) const;
    /// Makes the program current again, with the values that `Use` last gave it.
    void Resume() const;

private:
    struct Number {
        ShaderProperty property;
        int location;
        int components;
        int count;
        std::vector<float> initial;
        std::vector<float> current;
    };

    struct Sampler {
        ShaderProperty property;
        int unit;
    };

    void FindUniforms();
    void AddNumber(const std::string& name, int components, int count);
    static void Upload(Number& number, const std::vector<float>& values);

    GlObject mProgram{GlObject::Kind::Program};
    std::vector<Number> mNumbers;
    std::vector<Sampler> mSamplers;
    int mModelLocation = -1;
    int mTintLocation = -1;
    int mDrawOffsetsLocation = -1;
};

} // namespace Engine
