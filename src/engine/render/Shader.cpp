/*
 * Finds shaders by name, one shared object for each, and flattens their includes into a single
 * source text. `Find` reads just the named file; includes are read each time `ExpandedSource` is
 * called, so a missing include shows up there and not in `Find`.
 */
#include "engine/render/Shader.h"

#include "engine/core/Error.h"
#include "engine/core/Paths.h"
#include "engine/formats/Files.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

namespace Engine {
namespace {

// Matched at the very start of a line and with this exact spacing; an indented include stays in
// the text as it is.
constexpr std::string_view kIncludeStart = "#include \"";

std::string ReadInclude(const std::string& file) {
    // The include folder comes first, so its file wins when both have the name.
    for (const char* folder : {"shaders/include", "shaders"}) {
        if (const auto path = AssetPath(folder) / file; std::filesystem::exists(path)) {
            return ReadTextFile(path);
        }
    }
    throw DataError("There is no shader file " + file);
}

void Expand(std::string_view source, std::set<std::string>& included, std::string& result) {
    while (!source.empty()) {
        const std::string_view line = source.substr(0, source.find('\n'));
        // The last line may lack its line break: for "ab" the line has 2 characters, and removing
        // 3 would run past the end.
        source.remove_prefix(std::min(source.size(), line.size() + 1));
        if (!line.starts_with(kIncludeStart)) {
            result.append(line).push_back('\n');
            continue;
        }
        const std::string_view rest = line.substr(kIncludeStart.size());
        // The name is recorded before its file is expanded, so files that include each other end
        // the recursion instead of looping.
        if (const auto [file, isNew] = included.emplace(rest.substr(0, rest.find('"'))); isNew) {
            Expand(ReadInclude(*file), included, result);
        }
    }
}

} // namespace

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<Shader>> shaders;

    const std::scoped_lock lock(mutex);
    // A name without a file keeps its null entry, so later calls return null without looking at
    // the disk again.
    const auto [entry, isNew] = shaders.try_emplace(std::string(name));
    if (isNew) {
        if (const auto path = AssetPath("shaders") / (entry->first + ".glsl"); std::filesystem::exists(path)) {
            entry->second = std::make_shared<Shader>(entry->first, ReadTextFile(path));
        }
    }
    return entry->second;
}

Shader::Shader(std::string name, std::string source) : mName(std::move(name)), mSource(std::move(source)) {}

std::string Shader::ExpandedSource() const {
    std::set<std::string> included;
    std::string result;
    Expand(mSource, included, result);
    return result;
}

} // namespace Engine
