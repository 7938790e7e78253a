/*
 * Turns a failed file operation into one message, such as: Could not open "a.txt": No such file or
 * directory.
 */
#pragma once

#include "engine/core/Error.h"

#include <fmt/format.h>

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace Engine {

/// The system refused to `verb` a file or folder.
class FileError : public SystemError {
public:
    FileError(std::string_view verb, const std::filesystem::path& path, std::error_code reason)
        : SystemError(fmt::format("Could not {} \"{}\": {}", verb, path.native(), reason.message())) {}

    // The default reads errno where the exception is built, so no call that may change errno
    // should come between the failure and this constructor.
    FileError(std::string_view verb, const std::filesystem::path& path, int errorNumber = errno)
        : FileError(verb, path, std::error_code(errorNumber, std::generic_category())) {}
};

} // namespace Engine
