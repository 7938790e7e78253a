/*
 * Keeps one process-wide map from type tags to types, guarded by a mutex and filled when first
 * used. AddEnum extends it, FindType looks a tag up, and RequireType turns a miss into a
 * DataError.
 */
#include "storage/TypeCache.h"

#include "engine/core/Error.h"
#include "storage/TerrainGenerationType.h"

#include <fmt/format.h>

#include <map>
#include <mutex>

namespace TypeUtilities::TypeCache {
namespace {

class Registry {
public:
    Registry() {
        // EnumValue and the dictionary are the last two alternatives of `Value`, so the index of
        // EnumValue, 19, is also the number of plain types, and the loop adds kinds 0 to 18.
        const size_t plainTypeCount = ValueType::Of<EnumValue>().kind;
        for (size_t kind = 0; kind < plainTypeCount; ++kind) {
            Add({kind});
        }
        Add(ValueType::Of<Brickvale::TerrainGenerationType>());
    }

    void Add(ValueType type) {
        const std::scoped_lock lock(mMutex);
        // The key is only a view of the tag's text, which therefore has to outlive the map entry.
        mTypesByTag.emplace(type.Tag(), type);
    }

    std::optional<ValueType> Find(std::string_view tag) const {
        const std::scoped_lock lock(mMutex);
        const auto found = mTypesByTag.find(tag);
        return found == mTypesByTag.end() ? std::nullopt : std::optional(found->second);
    }

private:
    mutable std::mutex mMutex;
    /// Older files name the vectors by these two tags.
    std::map<std::string_view, ValueType> mTypesByTag = {{"vec2", ValueType::Of<Engine::Vector2>()},
                                                         {"vec3", ValueType::Of<Engine::Vector3>()}};
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

} // namespace

void AddEnum(const EnumType& type) {
    TheRegistry().Add(ValueType::Of(EnumValue{&type}));
}

std::optional<ValueType> FindType(std::string_view tag) {
    return TheRegistry().Find(tag);
}

ValueType RequireType(std::string_view tag) {
    const std::optional<ValueType> type = FindType(tag);
    if (!type) {
        throw Engine::DataError(fmt::format("Required type \"{}\" not found in any of the known assemblies.", tag));
    }
    return *type;
}

} // namespace TypeUtilities::TypeCache
