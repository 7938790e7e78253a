#pragma once

#include <stdexcept>

namespace Engine {

/// Bad input from outside: a file, a datagram, a reply. Caught at the boundary of that file or message.
class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The operating system or a device refused: a missing file, a full disk, a port that is taken.
class SystemError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void FailAssertion(const char* condition, const char* file, int line);

} // namespace Engine

/// Ends the process when an invariant is broken, in every build. Never for outside input.
#define BV_ASSERT(...) ((__VA_ARGS__) ? void() : ::Engine::FailAssertion(#__VA_ARGS__, __FILE__, __LINE__))
