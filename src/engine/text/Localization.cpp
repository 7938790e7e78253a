/*
 * Looks up texts by key in language tables that are read from JSON sheets on first use and then
 * kept. The public functions share one state, which holds the current language, the tables, the
 * keys already reported and the change event. A lookup tries the wanted language, then English,
 * and falls back to the key itself.
 */
#include "engine/text/Localization.h"

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Text.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>

namespace Engine::Localization {
namespace {

struct Entry {
    std::string text;
    std::string sheet;
};

using Table = std::map<std::string, Entry, std::less<>>;

struct State {
    std::string language{kFallbackLanguage};
    std::map<std::string, Table, std::less<>> tables;
    std::set<std::string> reportedKeys;
    Event<> changed;
};

State& GetState() {
    static State state;
    return state;
}

// Entries are added one by one, so those before a value that is not a string remain, while a file
// that does not parse adds none. For a key in two sheets the last one read wins, and the
// directory's order is unspecified.
void ReadSheet(const std::filesystem::path& path, Table& table) {
    try {
        const nlohmann::json sheet = nlohmann::json::parse(std::ifstream(path));
        for (const auto& [key, text] : sheet.items()) {
            table[key] = {text.get<std::string>(), path.stem().string()};
        }
    } catch (const nlohmann::json::exception& error) {
        Log::Error("The language sheet {} is damaged: {}", path.string(), error.what());
    }
}

Table ReadTable(std::string_view language) {
    Table table;
    std::error_code noSuchLanguage;
    // With an error code, a missing folder yields an empty range instead of an exception.
    for (const auto& file : std::filesystem::directory_iterator(AssetPath("languages") / language, noSuchLanguage)) {
        if (file.path().extension() == ".json") {
            ReadSheet(file.path(), table);
        }
    }
    return table;
}

const Table& TableOf(std::string_view language) {
    auto& tables = GetState().tables;
    const auto known = tables.find(language);
    // An empty table is kept too, so an unknown language costs one look at the disk. References to
    // tables stay valid as others are added.
    return (known != tables.end() ? known : tables.emplace(language, ReadTable(language)).first)->second;
}

std::string Lookup(std::string_view wanted, std::string_view key, std::string_view sheet) {
    for (std::string_view language : {wanted, kFallbackLanguage}) {
        const Table& table = TableOf(language);
        const auto entry = table.find(key);
        // A key found in another sheet than the named one counts as missing here, and the search
        // goes on in English.
        if (entry != table.end() && (sheet.empty() || entry->second.sheet == sheet)) {
            return entry->second.text;
        }
    }
    if (GetState().reportedKeys.emplace(key).second) {
        Log::Warning("No text for the language key {}", key);
    }
    return std::string(key);
}

} // namespace

std::string Get(std::string_view key, std::string_view sheet) {
    return Lookup(Language(), key, sheet);
}

std::string GetIn(std::string_view language, std::string_view key) {
    return Lookup(language, key, {});
}

std::string Format(std::string_view key, std::string_view argument) {
    return Text::Substitute(Get(key), argument);
}

const std::string& Language() {
    return GetState().language;
}

void SetLanguage(std::string_view code) {
    std::string language = ParseLanguageCode(code).value_or(std::string(kFallbackLanguage));
    if (language != Language()) {
        // Set before the event is raised, so that listeners already read the new language.
        GetState().language = std::move(language);
        LanguageChanged().Raise();
    }
}

Event<>& LanguageChanged() {
    return GetState().changed;
}

std::string SystemLanguage() {
    // In POSIX order of precedence. The first variable that is not empty decides, even if it names
    // no language: "de_DE.UTF-8" gives "DE", while "C" gives English.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            const std::string_view locale = value;
            return ParseLanguageCode(locale.substr(0, locale.find_first_of("_.@")))
                .value_or(std::string(kFallbackLanguage));
        }
    }
    return std::string(kFallbackLanguage);
}

std::optional<std::string> ParseLanguageCode(std::string_view text) {
    std::string code = Text::ToUpper(text);
    const bool valid = code.size() == 2 && std::ranges::all_of(code, [](char c) { return c >= 'A' && c <= 'Z'; });
    return valid ? std::optional(std::move(code)) : std::nullopt;
}

} // namespace Engine::Localization
