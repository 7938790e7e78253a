/*
 * Starts real programs on the desktop and checks that arguments arrive unchanged and that a
 * missing program is reported.
 */
#include "engine/core/DesktopProgram.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

using namespace Engine;

namespace {

TEST(DesktopProgram, StartsAProgramWithItsArgumentsUntouchedAndReportsOneThatIsMissing) {
    const Testing::TemporaryFolder folder;
    // A shell would split or expand this name, so the file appears under it only if the argument
    // arrives whole.
    const std::filesystem::path made = folder.Path() / "a file; with $(spaces) and *";
    const std::array arguments{made.string()};
    ASSERT_TRUE(StartDesktopProgram("touch", arguments));
    // The program runs on its own, so wait up to 5 seconds for it.
    for (int i = 0; i < 500 && !std::filesystem::exists(made); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(std::filesystem::exists(made));

    EXPECT_FALSE(StartDesktopProgram("brickvale-no-such-program", arguments));
}

} // namespace
