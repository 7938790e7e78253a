#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace Engine {

/// A few texts by key that outlast the process, in a file that only its owner can read. One thread at a time.
class Preferences {
public:
    /// Reads the installation's store, "preferences.xml" in the data folder.
    Preferences();
    /// Reads `file`. A missing one gives an empty store; so does a damaged one, with a line in the error log.
    explicit Preferences(std::filesystem::path file);

    bool Has(std::string_view key) const;
    std::string Get(std::string_view key, std::string_view fallback = {}) const;
    void Set(std::string_view key, std::string_view value);
    void Remove(std::string_view key);

    /// Changes reach the file only here. Throws SystemError.
    void Save() const;

private:
    std::filesystem::path mFile;
    std::map<std::string, std::string, std::less<>> mValues;
};

} // namespace Engine
