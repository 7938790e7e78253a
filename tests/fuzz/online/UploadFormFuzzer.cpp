#include "engine/core/Bytes.h"
#include "engine/core/Error.h"
#include "webservice/Multipart.h"

using namespace Engine;

/// The first line is the content type, and all of the input the body.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = AsText({data, size});
    try {
        for (const auto& field : Brickvale::Web::ParseMultipart(text.substr(0, text.find('\n')), text)) {
            BV_ASSERT(field.content.begin() >= text.begin() && field.content.end() <= text.end());
        }
    } catch (const DataError&) {
    }
    return 0;
}
