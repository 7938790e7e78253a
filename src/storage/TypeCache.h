#pragma once

#include "storage/Value.h"

/// Resolves the type tags of files. It knows the plain types and `TerrainGenerationType` from the start. Any thread.
namespace TypeUtilities::TypeCache {

/// Makes an enumeration readable, and with that savable. The table must outlive the process's last look-up.
/// Of two types with one tag, the first stays.
void AddEnum(const EnumType& type);

/// Tags are case-sensitive.
std::optional<ValueType> FindType(std::string_view tag);
/// Throws Engine::DataError for an unknown tag.
ValueType RequireType(std::string_view tag);

} // namespace TypeUtilities::TypeCache
