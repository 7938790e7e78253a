// A form, with CR LF at the end of each line:
//
//     --BOUNDARY
//     Content-Disposition: form-data; name="NAME"; filename="FILE"
//     (an empty line)
//     CONTENT
//     --BOUNDARY--      or the next field's --BOUNDARY

#include "webservice/Multipart.h"

#include "engine/core/Error.h"
#include "engine/core/Text.h"

using namespace Engine;

namespace Brickvale::Web {
namespace {

constexpr size_t kMaxFields = 32;
constexpr size_t kMaxBoundaryLength = 70;

/// Removes the text up to and with `end`, and returns what stood before it.
std::string_view TakeUntil(std::string_view& text, std::string_view end) {
    const size_t position = text.find(end);
    if (position == std::string_view::npos) {
        throw DataError("The form is incomplete");
    }
    const std::string_view taken = text.substr(0, position);
    text.remove_prefix(position + end.size());
    return taken;
}

/// The value of ` key="value"` or ` key=value` in a header; empty if there is none.
std::string Parameter(std::string_view header, std::string_view key) {
    const std::string lead = fmt::format(" {}=", key);
    if (header.find(lead) == std::string_view::npos) {
        return {};
    }
    TakeUntil(header, lead);
    if (!header.starts_with('"')) {
        return std::string(header.substr(0, header.find_first_of(";\r")));
    }
    header.remove_prefix(1);
    return Text::ReplaceAll(TakeUntil(header, "\""), "%22", "\"");
}

} // namespace

std::vector<FormField> ParseMultipart(std::string_view contentType, std::string_view body) {
    const std::string boundary = Parameter(contentType, "boundary");
    if (!contentType.starts_with("multipart/form-data") || boundary.empty() || boundary.size() > kMaxBoundaryLength) {
        throw DataError("The body is no form");
    }

    std::vector<FormField> fields;
    TakeUntil(body, "--" + boundary);
    while (!body.starts_with("--")) {
        if (fields.size() == kMaxFields) {
            throw DataError("The form has too many fields");
        }
        const std::string_view headers = TakeUntil(body, "\r\n\r\n");
        fields.push_back(
            {Parameter(headers, "name"), Parameter(headers, "filename"), TakeUntil(body, "\r\n--" + boundary)});
    }
    return fields;
}

} // namespace Brickvale::Web
