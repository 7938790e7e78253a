/*
 * Fills the whole value from `getentropy` and throws on failure, so zero never stands for an
 * error.
 */
#include "engine/network/socket/SecureRandom.h"

#include "engine/core/Error.h"

#include <unistd.h>

namespace Engine {

uint64_t SecureRandomBits() {
    uint64_t bits = 0;
    if (getentropy(&bits, sizeof(bits)) != 0) {
        throw SystemError("The system has no random source");
    }
    return bits;
}

} // namespace Engine
