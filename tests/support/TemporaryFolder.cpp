/*
 * Makes a uniquely named folder under the system's temporary path and deletes it recursively,
 * ignoring errors, since a destructor must not throw.
 */
#include "support/TemporaryFolder.h"

#include "engine/core/Error.h"

#include <cstdlib>

namespace Testing {

TemporaryFolder::TemporaryFolder() {
    std::string name = std::filesystem::temp_directory_path() / "brickvale-test-XXXXXX";
    // mkdtemp overwrites the six X in place, so it needs a writable buffer.
    BV_ASSERT(mkdtemp(name.data()) != nullptr);
    mPath = name;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
}

} // namespace Testing
