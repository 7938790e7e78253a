/*
 * Checks where KeyStore keeps its key by calling it first with no secret service and then with one
 * running. SecretService starts a private bus in a child process and points this process at it
 * through DBUS_SESSION_BUS_ADDRESS, so KeyStore talks to that service and not to the user's own.
 * The order matters: the password protected early must still be readable after the key has moved.
 */
#include "engine/core/Paths.h"
#include "engine/core/Text.h"
#include "engine/formats/Files.h"
#include "engine/secrets/SecretStore.h"
#include "online/account/KeyStore.h"
#include "support/ChildProcess.h"
#include "support/LogCapture.h"
#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>

#include <cstdlib>

using namespace Brickvale;
using namespace Engine;
using namespace Testing;

namespace {

/// A session bus of its own with a secret service on it, whose keyring is unlocked, for as long as it lives.
class SecretService {
public:
    SecretService() {
        std::filesystem::create_directories(mFolder / "data");
        std::filesystem::create_directory(mFolder / "run");
        std::filesystem::permissions(mFolder / "run", kOwnerOnly);
        mSession.emplace(
            std::vector<std::string>{"dbus-run-session", "--", "sh", "-c",
                                     "printf brickvale | gnome-keyring-daemon --unlock --components=secrets "
                                     ">/dev/null && echo \"bus=$DBUS_SESSION_BUS_ADDRESS;\" && read end"},
            ChildProcess::Environment{{"XDG_DATA_HOME", mFolder / "data"}, {"XDG_RUNTIME_DIR", mFolder / "run"}});
        // The shell prints the semicolon only after the daemon command has succeeded, so by then
        // the whole address is in the output. A throw here skips the destructor, but the
        // environment is still untouched.
        if (!mSession->WaitForOutput(";")) {
            throw std::runtime_error("no secret service: " + mSession->Output());
        }
        const std::string& output = mSession->Output();
        const size_t start = output.find("bus=") + 4;
        setenv("DBUS_SESSION_BUS_ADDRESS", output.substr(start, output.find(';', start) - start).c_str(), 1);
    }

    /// Ends the session, which takes its bus and the service with it.
    ~SecretService() {
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        // The shell sits in "read end" until this line comes. Waiting for it to exit keeps mFolder
        // in place until the daemon's session is over.
        mSession->WriteLine("end");
        mSession->Wait();
    }

private:
    TemporaryFolder mFolder;
    std::optional<ChildProcess> mSession;
};

TEST(KeyStoreTest, TheKeyMovesFromItsFileIntoTheDesktopsSecretServiceOnceOneRuns) {
    const std::filesystem::path keyFile = DataFolder() / KeyStore::kKeyFileName;
    LogCapture log;
    const std::string early = KeyStore::Protect("first password");
    EXPECT_TRUE(std::filesystem::exists(keyFile));
    EXPECT_TRUE(log.Contains("No secret service runs"));

    const SecretService service;
    // Reading the early password proves that the same key was carried over, not replaced by a new
    // one.
    EXPECT_EQ(KeyStore::Unprotect(early), "first password");
    EXPECT_FALSE(std::filesystem::exists(keyFile)) << "the key no longer lies beside the password";
    EXPECT_TRUE(log.Contains("kept in the desktop's secret service"));
    EXPECT_EQ(KeyStore::Unprotect(KeyStore::Protect("second password")), "second password");
    EXPECT_FALSE(std::filesystem::exists(keyFile));

    const std::unique_ptr<SecretStore> store = SecretStore::Desktop();
    ASSERT_TRUE(store);
    // The label contains the data folder, so another folder's label finds nothing.
    EXPECT_TRUE(store->Lookup("account password key " + DataFolder().native()));
    EXPECT_FALSE(store->Lookup("account password key elsewhere"));
}

} // namespace
