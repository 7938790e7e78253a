#include "engine/core/Error.h"
#include "storage/ValuesDictionary.h"

#include <array>

using namespace Engine;
using TemplatesDatabase::ValuesDictionary;

namespace {

/// As the settings, account and player files are read: with room for the keys that the game stores before it saves.
constexpr std::array<std::string_view, 3> kKeys = {"PlayerName", "PlayerUID", "Language"};
constexpr std::array<std::pair<std::string_view, size_t>, 1> kDictionaries = {{{"PPConfig", 4}}};

} // namespace

/// Whatever a settings, account or player file holds that is read must be written again, with the game's own keys.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ValuesDictionary values;
    try {
        values.LoadFromBytes({data, size});
        values.RequireRoomFor({.keys = kKeys, .dictionaries = kDictionaries});
    } catch (const DataError&) {
        return 0;
    }
    for (const std::string_view key : kKeys) {
        values.SetValue(key, std::string("value"));
    }
    ValuesDictionary& switches = values.AddDictionary(kDictionaries[0].first);
    for (const char* key : {"Bloom", "Vignette", "DepthOfField", "MotionBlur"}) {
        switches.SetValue(key, true);
    }
    const Bytes saved = values.SaveToBytes();
    ValuesDictionary reread;
    reread.LoadFromBytes(saved);
    BV_ASSERT(reread.TotalCount() == values.TotalCount());
    return 0;
}
