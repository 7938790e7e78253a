#include "engine/formats/Preferences.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/formats/FileStream.h"
#include "engine/formats/Files.h"
#include "engine/formats/Xml.h"

//  <Preferences>
//    <Entry Key="..." Value="..." />
//  </Preferences>

namespace Engine {

Preferences::Preferences() : Preferences(DataFolder() / "preferences.xml") {}

Preferences::Preferences(std::filesystem::path file) : mFile(std::move(file)) {
    if (std::error_code ignored; !std::filesystem::exists(mFile, ignored)) {
        return;
    }
    try {
        FileStream file(mFile, FileMode::Open);
        const XmlElement root = ReadXml(file);
        for (const XmlElement& entry : root.children) {
            const std::string* key = entry.FindAttribute("Key");
            const std::string* value = entry.FindAttribute("Value");
            if (key && value) {
                Set(*key, *value);
            }
        }
    } catch (const std::runtime_error& error) {
        Log::Error("Could not read the preferences: {}", error.what());
    }
}

bool Preferences::Has(std::string_view key) const {
    return mValues.contains(key);
}

std::string Preferences::Get(std::string_view key, std::string_view fallback) const {
    const auto found = mValues.find(key);
    return found == mValues.end() ? std::string(fallback) : found->second;
}

void Preferences::Set(std::string_view key, std::string_view value) {
    mValues[std::string(key)] = value;
}

void Preferences::Remove(std::string_view key) {
    mValues.erase(std::string(key));
}

void Preferences::Save() const {
    XmlElement root{.name = "Preferences"};
    for (const auto& [key, value] : mValues) {
        root.AddChild("Entry").SetAttribute("Key", key).SetAttribute("Value", value);
    }
    ReplaceFile(mFile, WriteXml(root), kOwnerOnly);
}

} // namespace Engine
