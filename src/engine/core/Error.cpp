/*
 * Prints the broken condition and its place to stderr, then aborts without unwinding.
 */
#include "engine/core/Error.h"

#include <cstdio>
#include <cstdlib>

namespace Engine {

void FailAssertion(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: assertion failed: %s\n", file, line, condition);
    std::abort();
}

} // namespace Engine
