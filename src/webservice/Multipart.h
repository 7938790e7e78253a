#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Brickvale::Web {

struct FormField {
    std::string name;
    /// Empty unless the field is a file.
    std::string fileName;
    /// Points into the body.
    std::string_view content;
};

/// The fields of a "multipart/form-data" body, in order. Throws `Engine::DataError`, also for one that is cut short.
std::vector<FormField> ParseMultipart(std::string_view contentType, std::string_view body);

} // namespace Brickvale::Web
