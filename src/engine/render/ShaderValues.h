#pragma once

#include "engine/math/Color.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Vector.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Texture;

/// The name of a uniform, reduced to a number. Keep one where a value is set every frame. Any thread.
class ShaderProperty {
public:
    ShaderProperty(std::string_view name);
    ShaderProperty(const char* name) : ShaderProperty(std::string_view(name)) {}

    bool operator==(const ShaderProperty&) const = default;

private:
    uint32_t mId;
};

/// Values for a shader's uniforms, and keywords, which the shader sees as `#define`s.
/// A uniform takes its material's value, else the global one, else its initialiser in the shader.
class ShaderValues {
public:
    struct Value {
        ShaderProperty property;
        std::vector<float> numbers;
        std::shared_ptr<Texture> texture;
    };

    void SetFloat(ShaderProperty property, float value);
    void SetVector(ShaderProperty property, Vector4 value);
    void SetColor(ShaderProperty property, Color value);
    void SetVectorArray(ShaderProperty property, std::span<const Vector4> values);
    void SetMatrix(ShaderProperty property, const Matrix4& value);
    void SetTexture(ShaderProperty property, std::shared_ptr<Texture> texture);

    /// What was never set reads as 0, white or null.
    float GetFloat(ShaderProperty property) const;
    Vector4 GetVector(ShaderProperty property, size_t index = 0) const;
    Color GetColor(ShaderProperty property) const;
    std::shared_ptr<Texture> GetTexture(ShaderProperty property) const;

    /// Null when the property was never set.
    const Value* Find(ShaderProperty property) const;

    /// A program may use 64 different keywords in all.
    void SetKeyword(std::string_view keyword, bool enabled);
    bool HasKeyword(std::string_view keyword) const;

    /// One bit for each keyword that is on.
    uint64_t KeywordMask() const { return mKeywords; }
    static uint64_t KeywordBit(std::string_view keyword);
    static std::vector<std::string> KeywordNames(uint64_t mask);

private:
    Value& FindOrAdd(ShaderProperty property);

    std::vector<Value> mValues;
    uint64_t mKeywords = 0;
};

/// The values and keywords that every shader sees. Main thread only.
ShaderValues& ShaderGlobals();

} // namespace Engine
