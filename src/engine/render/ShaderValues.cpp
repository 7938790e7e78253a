/*
 * Stores uniform values and keyword switches under small numbers instead of names. Two tables, one
 * for properties and one for keywords, hand out the numbers for the whole program, so equal names
 * match across all `ShaderValues`. Values sit in a short list that is searched in order; vectors,
 * colours and matrices all go through `SetVectorArray` and end up as plain floats. Keywords become
 * bits of one mask.
 */
#include "engine/render/ShaderValues.h"

#include "engine/core/Error.h"

#include <algorithm>
#include <mutex>

namespace Engine {
namespace {

// The width of the keyword mask, which spends one bit on each keyword.
constexpr uint32_t kMaxKeywords = 64;

/// Numbers names in the order in which they first turn up.
class NameTable {
public:
    // An unknown name is found at the end, so its index equals the size and becomes its number:
    // after two names the third gets 2. One lock covers search and insertion, or two threads could
    // add the same name twice.
    uint32_t IdOf(std::string_view name) {
        const std::scoped_lock lock(mMutex);
        const auto id = static_cast<uint32_t>(std::ranges::find(mNames, name) - mNames.begin());
        if (id == mNames.size()) {
            mNames.emplace_back(name);
        }
        return id;
    }

    // Returns a copy, because a later `IdOf` may move the strings. Throws `std::out_of_range` for
    // a number not handed out.
    std::string NameOf(uint32_t id) {
        const std::scoped_lock lock(mMutex);
        return mNames.at(id);
    }

private:
    std::mutex mMutex;
    std::vector<std::string> mNames;
};

NameTable& Properties() {
    // Built on first use, so that a `ShaderProperty` may itself be a static object of another
    // source file.
    static NameTable table;
    return table;
}

NameTable& Keywords() {
    static NameTable table;
    return table;
}

} // namespace

ShaderProperty::ShaderProperty(std::string_view name) : mId(Properties().IdOf(name)) {}

void ShaderValues::SetFloat(ShaderProperty property, float value) {
    // Replaces all numbers of the entry, so a vector set earlier is gone; a texture in the same
    // entry stays.
    FindOrAdd(property).numbers = {value};
}

void ShaderValues::SetVector(ShaderProperty property, Vector4 value) {
    SetVectorArray(property, {&value, 1});
}

void ShaderValues::SetColor(ShaderProperty property, Color value) {
    SetVector(property, value.ToVector());
}

void ShaderValues::SetVectorArray(ShaderProperty property, std::span<const Vector4> values) {
    std::vector<float>& numbers = FindOrAdd(property).numbers;
    // Keeps the capacity, so setting the same number of vectors every frame does not allocate
    // again.
    numbers.clear();
    for (const Vector4& value : values) {
        numbers.insert(numbers.end(), {value.x, value.y, value.z, value.w});
    }
}

// Stored column by column, so `GetVector` with index 2 returns the third column.
void ShaderValues::SetMatrix(ShaderProperty property, const Matrix4& value) {
    SetVectorArray(property, value.columns);
}

void ShaderValues::SetTexture(ShaderProperty property, std::shared_ptr<Texture> texture) {
    FindOrAdd(property).texture = std::move(texture);
}

float ShaderValues::GetFloat(ShaderProperty property) const {
    const Value* value = Find(property);
    return value && !value->numbers.empty() ? value->numbers[0] : 0;
}

Vector4 ShaderValues::GetVector(ShaderProperty property, size_t index) const {
    const Value* value = Find(property);
    // Whole vectors are counted: a single float gives 1 / 4 = 0 of them and reads as the default,
    // and 8 numbers allow the indices 0 and 1.
    if (!value || index >= value->numbers.size() / 4) {
        return {};
    }
    const float* numbers = &value->numbers[4 * index];
    return {numbers[0], numbers[1], numbers[2], numbers[3]};
}

Color ShaderValues::GetColor(ShaderProperty property) const {
    const Vector4 vector = GetVector(property);
    // White stands for a missing entry only. One that holds just a float or a texture gives the
    // default vector instead.
    return Find(property) ? Color(vector.x, vector.y, vector.z, vector.w) : Color::White();
}

std::shared_ptr<Texture> ShaderValues::GetTexture(ShaderProperty property) const {
    const Value* value = Find(property);
    return value ? value->texture : nullptr;
}

const ShaderValues::Value* ShaderValues::Find(ShaderProperty property) const {
    const auto found = std::ranges::find(mValues, property, &Value::property);
    // Points into `mValues`, so it is valid only until another property is added.
    return found == mValues.end() ? nullptr : &*found;
}

ShaderValues::Value& ShaderValues::FindOrAdd(ShaderProperty property) {
    const auto found = std::ranges::find(mValues, property, &Value::property);
    return found == mValues.end() ? mValues.emplace_back(Value{property}) : *found;
}

void ShaderValues::SetKeyword(std::string_view keyword, bool enabled) {
    const uint64_t bit = KeywordBit(keyword);
    mKeywords = enabled ? mKeywords | bit : mKeywords & ~bit;
}

bool ShaderValues::HasKeyword(std::string_view keyword) const {
    return (mKeywords & KeywordBit(keyword)) != 0;
}

// Also numbers a keyword it has not met, so merely asking for one or switching it off uses up one
// of the 64. The third keyword gets number 2 and thus the bit 4.
uint64_t ShaderValues::KeywordBit(std::string_view keyword) {
    const uint32_t id = Keywords().IdOf(keyword);
    BV_ASSERT(id < kMaxKeywords);
    return uint64_t{1} << id;
}

std::vector<std::string> ShaderValues::KeywordNames(uint64_t mask) {
    std::vector<std::string> names;
    for (uint32_t id = 0; id < kMaxKeywords; ++id) {
        // A mask of 5 has bits 0 and 2 set and yields the first and third keyword.
        if ((mask >> id) & 1) {
            names.push_back(Keywords().NameOf(id));
        }
    }
    return names;
}

ShaderValues& ShaderGlobals() {
    static ShaderValues globals;
    return globals;
}

} // namespace Engine
