#pragma once

#include "engine/core/Text.h"

#include <fmt/format.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Brickvale::Web {

/// Every endpoint's path starts with this.
inline constexpr std::string_view kBasePath = "/brickvale/upload/";

/// A request, without the transport that brought it.
struct Request {
    std::string method = "GET";
    std::string path;
    /// Decoded.
    std::map<std::string, std::string, std::less<>> query;
    /// The value of the login cookie, or empty.
    std::string session;
    /// Of the caller, for rate limits.
    std::string address;
    std::string contentType;
    std::string body;
    /// When it came, in seconds since 1970.
    int64_t time = 0;

    /// Empty for a key that is missing.
    std::string_view Value(std::string_view key) const {
        const auto found = query.find(key);
        return found == query.end() ? std::string_view() : found->second;
    }

    std::optional<int64_t> Number(std::string_view key) const { return Engine::Text::Parse<int64_t>(Value(key)); }
};

enum class Status { Ok = 200, NotFound = 404, WrongMethod = 405, TooLarge = 413, Fault = 500, Busy = 503 };

struct Response {
    Status status = Status::Ok;
    std::string body;
    const char* contentType = "text/plain; charset=utf-8";
    /// A new value for the login cookie. An empty one removes it.
    std::optional<std::string> session;
    /// Kept until the body has been sent.
    std::shared_ptr<const void> hold;
};

/// The values with ';' between them. None may contain one.
template <class First, class... Rest>
std::string JoinFields(const First& first, const Rest&... rest) {
    std::string text = fmt::to_string(first);
    ((text += ';', text += fmt::to_string(rest)), ...);
    return text;
}

template <class... Fields>
Response Success(const Fields&... fields) {
    return {.body = JoinFields(0, fields...)};
}

template <class... Fields>
Response Refusal(const Fields&... fields) {
    return {.body = JoinFields(1, fields...)};
}

} // namespace Brickvale::Web
