#pragma once

#include "online/account/AccountMenuLogic.h"
#include "online/protocol/KVWebInterface.h"
#include "support/menus/MenuDriver.h"
#include "support/web/WebServiceProcess.h"
#include "ui/MenuTest.h"

namespace Testing {

/// The game at its main menu, and the real web service.
class OnlineTest : public MenuTest {
protected:
    WebServiceProcess service;

    OnlineTest() {
        setup.deployment.webUrl = service.Url();
        setup.deployment.webCertificateFile = service.CertificateFile();
        setup.webTimeout = ChildProcess::kPatience;
    }

    static Brickvale::KVWebInterface& Web() { return *Brickvale::KVWebInterface::Instance(); }
    static Brickvale::AccountMenuLogic& Account() { return Brickvale::AccountMenuLogic::OfHub(); }

    /// Game time all but stands still meanwhile, so that it does not matter how long the service takes.
    void StepWhileWaiting(const std::function<bool()>& done) {
        Await(done, [] { Engine::Application::Current().Step(1e-6f); });
    }

    void AwaitReplies() {
        Step();
        StepWhileWaiting([] { return !Web().RequestPending(); });
    }

    void ClickAndAwait(std::string_view button) {
        Menu::Click(button);
        AwaitReplies();
    }

    /// From the main menu to the panel that asks for the code.
    void AskForCode(std::string_view email) {
        for (const char* button : {"Options", "Account", "EMailEntry"}) {
            Menu::Click(button);
        }
        Menu::Enter(email);
        ClickAndAwait("Login");
    }

    void EnterCode(std::string_view code) {
        Menu::Click("CodeEntry");
        Menu::Enter(code);
        ClickAndAwait("OK");
    }

    void SignUp(std::string_view email) {
        AskForCode(email);
        EnterCode(service.LastCode());
        ASSERT_TRUE(Web().UserValid());
        Menu::Click("Back");
        Menu::Click("Back");
    }

    /// Starts the game on the data folder of that name, which is new the first time.
    void SwitchInstallation(const std::string& name) {
        Quit();
        setenv("XDG_DATA_HOME", (mInstallations / name).c_str(), 1);
        Start();
        AwaitReplies();
    }

private:
    TemporaryFolder mInstallations;
};

} // namespace Testing
