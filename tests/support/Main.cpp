/*
 * Runs the tests with a listener that makes a new Sandbox before each fixture is constructed and
 * drops it after the fixture is gone.
 */
#include "support/Sandbox.h"

#include <gmock/gmock.h>

#include <optional>

namespace {

class SandboxEachTest final : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { mSandbox.emplace(); }
    void OnTestEnd(const testing::TestInfo&) override { mSandbox.reset(); }

    std::optional<Testing::Sandbox> mSandbox;
};

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    // The listener list takes ownership, so nothing here deletes it.
    testing::UnitTest::GetInstance()->listeners().Append(new SandboxEachTest);
    return RUN_ALL_TESTS();
}
