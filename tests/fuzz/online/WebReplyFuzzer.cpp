/*
 * Gives one text to four readers of web replies. The world list, login and user info must take any
 * text without throwing, and only the world document may refuse it with a `DataError`.
 */
#include "engine/core/Log.h"
#include "engine/formats/MemoryStream.h"
#include "online/protocol/AccountClient.h"
#include "online/protocol/KVWebInterface.h"
#include "online/protocol/ProjectInfo.h"
#include "online/protocol/WebReply.h"

using namespace Brickvale;
using namespace Engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Log::SetHandler([](Log::Level, std::string_view) {});
    const std::string_view text = AsText({data, size});

    // Each world must account for at least 15 bytes, so 45 bytes yield three at most.
    BV_ASSERT(WorldList::Parse(text).worlds.size() * 15 <= size);
    if (const std::optional<LoginReply> login = LoginReply::Parse(WebReply(text))) {
        BV_ASSERT(!login->linkedUserIDs.empty() && login->linkedUserIDs.size() == login->linkedPlatformIDs.size());
    }
    KVWebInterface().ExtractUserInfo(text);
    try {
        MemoryStream document(AsBytes(text));
        ParseWorld(document);
    } catch (const DataError&) {
    }
    return 0;
}
