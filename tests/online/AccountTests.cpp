#include "OnlineTest.h"
#include "engine/core/Paths.h"
#include "engine/formats/Files.h"
#include "engine/formats/Preferences.h"
#include "engine/network/socket/Reachability.h"
#include "online/account/KVAccountTest.h"
#include "ui/toolkit/Button.h"
#include "ui/toolkit/InputField.h"
#include "ui/toolkit/Toggle.h"

using namespace Brickvale;
using namespace Engine;
using namespace Testing;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

namespace {

class AccountTest : public OnlineTest {
protected:
    static std::filesystem::path AccountFile() { return DataFolder() / "ttsettings/account.cfg"; }

    /// Mail aside, which is there to carry a code.
    void ExpectNowhere(const std::string& secret) {
        EXPECT_FALSE(log.Contains(secret));
        EXPECT_THAT(service.Output(), Not(HasSubstr(secret)));
        for (const std::filesystem::path& folder : {DataFolder(), service.DataFolder()}) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
                if (entry.is_regular_file() && entry.path().extension() != ".eml") {
                    EXPECT_EQ(ReadTextFile(entry).find(secret), std::string::npos) << entry.path();
                }
            }
        }
    }

    /// In the place of the scene's own panel.
    KVAccountTest& AddOlderPanel() {
        Node& node = Hub().GetNode().AddChild("OlderPanel");
        auto& panel = node.AddComponent<KVAccountTest>();
        for (Ref<Button>* button :
             {&panel.login, &panel.logout, &panel.registerButton, &panel.sendCode, &panel.cancelCode}) {
            *button = node.AddComponent<Button>();
        }
        for (Ref<InputField>* field : {&panel.email, &panel.username, &panel.password, &panel.verificationCode}) {
            *field = node.AddComponent<InputField>();
        }
        panel.loggedInToggle = node.AddComponent<Toggle>();
        panel.verificationPanel = node.AddChild("Verification");
        panel.verificationPanel->SetActive(false);
        AwaitReplies();
        return panel;
    }
};

TEST_F(AccountTest, AVerifiedPlayerIsStillLoggedInAfterARestartAndNoSecretShows) {
    AskForCode("ann+a&b@example.org");
    ASSERT_EQ(Menu::PanelName(), "CodeWindow");
    EXPECT_EQ(Menu::TextOf("CodeEntry", "Code"), "Check your e-mail");
    const std::string code = service.LastCode();
    EnterCode(code);
    EXPECT_THAT(Menu::TextOf("LoginInfo"), HasSubstr("Logged in : Builder 1"));
    EXPECT_FALSE(Menu::IsAvailable("EMailEntry"));
    Menu::Click("UserNameEntry");
    Menu::Enter("ann");
    AwaitReplies();
    const std::string password = Account().AccountPwd();
    EXPECT_THAT(Menu::TextOf("PWDEntry", "PWD"), Not(HasSubstr(password)));

    Start();
    AwaitReplies();
    EXPECT_TRUE(Account().IsLoggedIn() && Web().UserValid() && Web().Can("Upload"));
    EXPECT_EQ(Account().AccountEmail(), "ANN+A&B@EXAMPLE.ORG");
    EXPECT_EQ(Web().userName, "ANN");
    EXPECT_THAT(Web().linkedUserIDs, ElementsAre(Web().userID));

    Account().DoLogout();
    AwaitReplies();
    EXPECT_FALSE(Account().IsLoggedIn() || Web().UserValid() || Web().Can("Upload"));
    EXPECT_THAT(log.Problems(), IsEmpty());

    // A failure logs the URL, unless it holds a secret.
    service.Kill();
    Account().SetVerificationCode(code);
    Account().OKCode();
    Account().DoLogin();
    AwaitReplies();
    ExpectNowhere(password);
    ExpectNowhere(code);
    for (const std::filesystem::path& file : {AccountFile(), DataFolder() / "keystore.key"}) {
        EXPECT_EQ(std::filesystem::status(file).permissions(), kOwnerOnly);
    }
}

TEST_F(AccountTest, MistakesAreExplainedAndCanBePutRight) {
    AskForCode("ann@example.org");
    Step();
    EXPECT_EQ(Menu::TextOf("Timer"), "60");
    EXPECT_FALSE(Menu::IsAvailable("Resend"));
    StepSeconds(60.0f);
    EXPECT_TRUE(Menu::IsAvailable("Resend") && !Menu::Shows("Timer"));

    EnterCode("1234");
    EXPECT_EQ(LastNotice(), "VERIFY_ERROR");
    Menu::Click("HaveCode");
    EnterCode(service.LastCode());
    ClickAndAwait("Logout");

    Menu::Click("EMailEntry");
    Menu::Enter("nobody");
    EXPECT_EQ(LastNotice(), "ERROR: Email wrong format");
    EXPECT_NE(Account().AccountPwd(), "");

    Menu::Click("PWDEntry");
    Menu::Enter("wrong");
    ClickAndAwait("Login");
    EXPECT_EQ(Menu::PanelName(), "CodeWindow");

    Menu::Click("Back");
    Menu::Click("EMailEntry");
    Menu::Enter("bob@example.org");
    EXPECT_EQ(Account().AccountPwd(), "");
    service.Kill();
    ClickAndAwait("Login");
    EXPECT_THAT(LastNotice(), HasSubstr("cannot be reached"));
}

TEST_F(AccountTest, APlainStoredPasswordLogsInAndIsProtectedAtOnce) {
    SignUp("ann@example.org");
    const std::string password = Account().AccountPwd();
    TemplatesDatabase::ValuesDictionary values;
    values.SetValue("AccountEmail", Account().AccountEmail());
    values.SetValue("AccountPwd", password);
    ReplaceFile(AccountFile(), values.SaveToBytes(), std::filesystem::perms::all);

    Start();
    AwaitReplies();
    EXPECT_TRUE(Account().IsLoggedIn());
    ExpectNowhere(password);
    EXPECT_EQ(std::filesystem::status(AccountFile()).permissions(), kOwnerOnly);
}

TEST_F(AccountTest, AMalformedLoginReplyChangesNothing) {
    for (const char* rest : {"", ";x;ANN;1;3;id", ";3;ANN;x", ";3;ANN;0", ";3;ANN;1;x;id", ";3;ANN;2147483647;3;id"}) {
        Account().HandleServerResponse(std::string("0;ACCOUNT_SUCCESS_LOGIN") + rest);
        EXPECT_FALSE(Account().IsLoggedIn()) << rest;
        EXPECT_TRUE(Web().userID == -1 && Web().linkedUserIDs.empty() && Account().AccountUserName().empty()) << rest;
    }
}

TEST_F(AccountTest, ARequestThatIsDroppedWithItsPanelIsNoLongerPending) {
    const Subscriber subscriber;
    std::vector<bool> activity;
    Web().WebActivityChanged.Subscribe(subscriber, [&](bool pending) { activity.push_back(pending); });
    Account().SetAccountEmail("ann@example.org");
    Account().DoRegister();
    EXPECT_THAT(activity, IsEmpty());

    Panels().ShowPanel("AccountMenu");
    Account().DoRegister();
    Panels().GoBack();
    Step();
    EXPECT_THAT(activity, ElementsAre(true, false));
}

TEST_F(AccountTest, TheStatusWatchFollowsTheServiceAndTheNetwork) {
    SignUp("ann@example.org");
    const Subscriber subscriber;
    std::vector<bool> changes;
    Web().OnlineSystemStatusChanged.Subscribe(subscriber, [&](bool online) { changes.push_back(online); });
    service.Kill();
    Web().checkEnabled = true;
    StepWhileWaiting([] { return !Web().ServerOK(); });
    EXPECT_FALSE(Web().UserValid());

    service.Start();
    StepSeconds(1.1f);
    StepWhileWaiting([] { return Web().Can("Rate"); });
    EXPECT_EQ(Web().checkIntervall, 30.0f);

    Reachability::Override(false);
    Step();
    Reachability::Override(std::nullopt);
    EXPECT_EQ(Web().ServerMessage(), "Internet Not Reachable");
    EXPECT_THAT(changes, ElementsAre(false, true, false));
}

TEST_F(AccountTest, TheOlderPanelKeepsItsAccountInThePreferences) {
    KVAccountTest& panel = AddOlderPanel();
    panel.email->text = "ann@example.org";
    panel.DoRegister();
    AwaitReplies();
    EXPECT_TRUE(panel.verificationPanel->IsActive());
    panel.verificationCode->text = service.LastCode();
    panel.ValidateCode();
    AwaitReplies();
    EXPECT_FALSE(panel.verificationPanel->IsActive() || panel.IsLoggedIn());
    const std::string password = panel.AccountPwd();
    ExpectNowhere(password);

    Preferences preferences;
    preferences.Set("AccountPwd", password);
    preferences.Save();
    Start();
    const KVAccountTest& restarted = AddOlderPanel();
    EXPECT_TRUE(restarted.IsLoggedIn() && Web().Can("Upload"));
    EXPECT_TRUE(restarted.logout->interactable && !restarted.login->interactable);
    ExpectNowhere(password);
}

} // namespace
