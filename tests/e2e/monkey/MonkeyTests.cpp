// A monkey plays the real game. docs/architecture.md says how to run it for longer, and with other seeds.

#include "e2e/monkey/DedicatedHost.h"
#include "e2e/monkey/Hands.h"
#include "e2e/monkey/Witness.h"
#include "engine/core/Text.h"
#include "engine/input/Input.h"
#include "engine/network/LanDiscovery.h"
#include "engine/network/transport/UdpClient.h"
#include "engine/network/transport/UdpTransport.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/text/TextLabel.h"
#include "input/BrickvaleTouchController.h"
#include "input/vr/VRManager.h"
#include "net/BrickvaleNetManager.h"
#include "net/screens/CustomIPJoinLogic.h"
#include "presentation/ScreenFade.h"
#include "support/FreePort.h"
#include "support/game/GameTest.h"
#include "ui/BrickvaleMenuLogic.h"
#include "ui/FloatingMenuLogic.h"
#include "ui/KVButtonLogic.h"
#include "ui/KeyboardLogic.h"
#include "ui/MaterialSelectionLogic.h"
#include "ui/MessageBox.h"
#include "ui/OptionsMenu.h"
#include "ui/TriggerLogic.h"
#include "world/materials/Materials.h"

#include <chrono>
#include <span>
#include <thread>

using namespace Brickvale;
using namespace Engine;

namespace Testing {
namespace {

/// Longer than any fade, and than the wait for a master server that does not answer.
constexpr int kPatienceFrames = 600;
/// More than the longest way through the menus.
constexpr int kMaxPresses = 200;
constexpr int kMaxVisibilityRange = 7;
using Clock = std::chrono::steady_clock;

/// For the host's process, which runs in real time.
constexpr std::chrono::seconds kHostPatience{30};
constexpr const char* kHostAddress = "127.0.0.1";
/// The least real time that a guest's frame takes. Its game would otherwise find the host far slower than it is,
/// and act much faster than a player, whose clicks the host takes in as they come.
constexpr std::chrono::microseconds kGuestFrame{4000};

std::string Pixel(Vector2 point) {
    return fmt::format("({:.0f}, {:.0f})", point.x, point.y);
}

int Setting(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text ? Text::Parse<int>(text).value() : fallback;
}

class Monkey : public GameTest, public testing::WithParamInterface<Hands::Kind> {
protected:
    Monkey() {
        setup.deployment.simulatedHeadset = GetParam() == Hands::Kind::Headset;
        if (Setting("BRICKVALE_MONKEY_DRAWS", 0) != 0) {
            setup.window = {.backend = WindowBackend::Offscreen};
        }
    }

    ~Monkey() override {
        Quit();
        VRManager::SetPTEnabled(false);
    }

    /// Tells the end of the host's log too.
    void Play(int turns) {
        try {
            PlayTurns(turns);
        } catch (const std::exception& error) {
            if (!mHost) {
                throw;
            }
            throw std::runtime_error(fmt::format("{}\nThe host's log ends:\n{}", error.what(), mHost->EndOfLog()));
        }
    }

    void PlayTurns(int turns) {
        Relaunch();
        for (int turn = 0; turn < turns; ++turn) {
            TakeTurn();
            if (Application::Current().IsQuitRequested()) {
                Relaunch();
            }
            witness.Check();
        }
        SaveAndReturn();
        witness.Check();
        if (mHost) {
            ComeBackToTheHost();
        }
    }

    const int seed = Setting("BRICKVALE_MONKEY_SEED", 1);
    Witness witness;

private:
    struct Habit {
        const char* name;
        /// How often, relative to the others.
        int weight;
        void (Monkey::*act)();
    };

    void TakeTurn() {
        constexpr Habit kHabits[] = {
            {"press buttons", 12, &Monkey::PressAnyButtons},
            {"flail", 5, &Monkey::Flail},
            {"build", 8, &Monkey::Build},
            {"walk", 2, &Monkey::Walk},
            {"fly off", 1, &Monkey::FlyOff},
            {"revisit an edit", 1, &Monkey::Revisit},
            {"save and return", 1, &Monkey::SaveAndReturn},
            {"host", 1, &Monkey::Host},
            {"visit a host", 2, &Monkey::VisitHost},
        };
        // What a guest does, until it leaves.
        constexpr Habit kGuestHabits[] = {
            {"press buttons", 8, &Monkey::PressAnyButtons},
            {"flail", 4, &Monkey::Flail},
            {"build", 8, &Monkey::Build},
            {"walk", 2, &Monkey::Walk},
            {"fly off", 1, &Monkey::FlyOff},
            {"revisit an edit", 1, &Monkey::Revisit},
            {"leave the host", 4, &Monkey::LeaveHost},
        };
        const std::span<const Habit> habits = mIsGuest ? std::span<const Habit>(kGuestHabits) : kHabits;
        int roll = mDice.Range(0, std::accumulate(habits.begin(), habits.end(), 0,
                                                  [](int sum, const Habit& habit) { return sum + habit.weight; }));
        const Habit& habit = *std::ranges::find_if(habits, [&](const Habit& one) { return (roll -= one.weight) < 0; });
        Log::Info("Monkey: {}", habit.name);
        (this->*habit.act)();
        if (mHost) {
            mHost->Check();
        }

        // Far views only make it slow.
        if (Hub().optionsMenu->VisibilityRange() > kMaxVisibilityRange) {
            Hub().optionsMenu->SetTerrainVisibility(setup.visibilityRange, false);
        }
        if (Renderer::IsDrawing()) {
            GetDevice<Renderer>().Capture();
        }
    }

    void Relaunch() {
        Launch();
        witness.WatchGame();
        mHands = Hands::Create(GetParam(), mDice);
        if (Renderer::IsDrawing()) {
            GetDevice<Renderer>().drawsEveryFrame = false;
        }
        // It must not call on strangers: neither at an address that it made up, nor in another test's game.
        Hub().menu->GetNode().Find("JoinMenu/ByAddress")->SetActive(false);
        BrickvaleNetManager::Instance()->discovery->port = FreePort();
        Application::Current().FrameStarted.Subscribe(mPacer, [this] { PaceGuest(); });
    }

    void PaceGuest() {
        if (!Hub().IsGameOwner()) {
            std::this_thread::sleep_until(mLastFrameStart + kGuestFrame);
        }
        mLastFrameStart = Clock::now();
    }

    static std::string PanelName() { return Hub().menuLogic->CurPanel()->name; }
    static bool IsMenuShown() { return Hub().menu->GetNode().IsActive(); }

    static std::vector<const Node*> LiveButtons() {
        std::vector<const Node*> buttons;
        for (const KVButtonLogic* button : Hub().menuLogic->CurPanel()->GetComponentsInChildren<KVButtonLogic>()) {
            if (button->GetNode().IsActiveInTree() && button->ButState() != KVButtonLogic::State::Disabled) {
                buttons.push_back(&button->GetNode());
            }
        }
        return buttons;
    }

    /// Waits until the screen is clear and the menu at rest.
    static void Settle() {
        int calmFrames = 0;
        for (int frame = 0; calmFrames < 3; ++frame) {
            if (frame == kPatienceFrames) {
                throw std::runtime_error("The screen stays dark");
            }
            Hands::Wait();
            const ScreenFade& fade = *ScreenFade::Instance();
            const bool isCalm = !fade.IsFading() && fade.CurrentAlpha() == 0 && !Hub().menu->InTransition();
            calmFrames = isCalm ? calmFrames + 1 : 0;
        }
    }

    void Press(const Node& button) {
        Log::Info("Monkey: {} on {}", button.name, PanelName());
        mLastPressed = button.name;
        mHands->Press(button);
    }

    void ToggleMenu() {
        Log::Info("Monkey: the menu's key on {}", PanelName());
        mHands->ToggleMenu();
    }

    /// What decides whether a press can act: where the last button pressed lies, what the menu, the camera and the
    /// touch overlay are doing, and what else may be open.
    std::string DeadEnd() const {
        const FloatingMenuLogic& menu = *Hub().menu;
        std::string state =
            fmt::format("the menu {} {}, {}wanted open, {}fading", IsMenuShown() ? "shows" : "is hidden", PanelName(),
                        menu.showMenu || menu.showAlways ? "" : "not ", menu.InTransition() ? "" : "not ");
        // Before the search below, which moves the pointer.
        if (const TriggerLogic* pointed = menu.LastTrigger()) {
            state += fmt::format("; the menu's pointer rests on {}", pointed->GetNode().name);
        }
        const std::vector<const Node*> buttons = LiveButtons();
        if (const auto pressed = std::ranges::find(buttons, mLastPressed, &Node::name);
            pressed != buttons.end() && Camera::Main()) {
            const Vector2 point = Camera::Main()->WorldToScreenPoint((*pressed)->Position()).XY();
            const TriggerLogic* found = Hub().menu->ScreenPosInTrigger(point);
            state += fmt::format("; {} lies at {}, where the menu finds {}", mLastPressed, Pixel(point),
                                 found ? found->GetNode().name : "nothing");
        }
        const Camera& eyes = *VRManager::Instance()->centerEyeCam;
        state += fmt::format("; the main camera is {} ({}), with a field of view of {}",
                             Camera::Main() ? Camera::Main()->GetNode().Path() : "missing",
                             Camera::Main() == &eyes ? "the eyes" : "not the eyes", eyes.fieldOfView);
        state += fmt::format("; a message box is {}open, {}typing; {}in a game, {}paused, {}table-top",
                             Hub().menuLogic->msgBox->IsOpen() ? "" : "not ", KeyboardLogic::IsTyping() ? "" : "not ",
                             Hub().InGame() ? "" : "not ", Hub().IsPaused() ? "" : "not ",
                             Hub().IsTableTopMode() ? "" : "not ");

        std::vector<std::string> fingers;
        for (const Touch& touch : Controls().Touches()) {
            fingers.push_back(fmt::format("{} at {}", touch.id, Pixel(touch.position)));
        }
        state +=
            fmt::format("; fingers down: {}", fingers.empty() ? "none" : fmt::format("{}", fmt::join(fingers, ", ")));
        if (const BrickvaleTouchController* overlay = Hub().touchController; overlay && overlay->IsActiveAndEnabled()) {
            const std::optional<int> swiper = overlay->SwipeFingerId();
            state += fmt::format("; the overlay follows {} of them, {}, {}in use{}{}", overlay->TouchCount(),
                                 swiper ? fmt::format("finger {} may tap", *swiper) : "none may tap",
                                 overlay->IsInUse() ? "" : "not ", overlay->clickOnly ? ", clicks only" : "",
                                 overlay->canMoveAndSwipe ? ", moves and swipes" : "");
        }
        // In a game, only the player's own handlers take taps on the menu.
        if (const PlayerLogic* player = Hub().mainPlayerLogic) {
            state += fmt::format("; the player {}hears taps",
                                 KVTouchController::SwipePrimary.IsSubscribed(*player) ? "" : "never ");
        }
        return state;
    }

    /// Presses the first of these that the panel offers.
    void PressOneOf(const std::vector<std::string_view>& names) {
        const std::vector<const Node*> buttons = LiveButtons();
        for (const std::string_view name : names) {
            if (const auto button = std::ranges::find(buttons, name, &Node::name); button != buttons.end()) {
                return Press(**button);
            }
        }
    }

    /// Finds its way as a player does: by the buttons that `route` names for a panel, and out of any other panel. Now
    /// and then it backs out instead, or it would go round for ever where OK is refused.
    void Navigate(std::string_view goal, const std::function<bool()>& isThere,
                  const std::map<std::string, std::vector<std::string_view>>& route) {
        for (int presses = 0; Settle(), !isThere(); ++presses) {
            if (presses == kMaxPresses) {
                throw std::runtime_error(fmt::format("No way leads from {} to {}; {}", PanelName(), goal, DeadEnd()));
            }
            if (!IsMenuShown()) {
                ToggleMenu();
            } else if (const auto step = route.find(PanelName()); step != route.end() && !mDice.OneIn(6)) {
                PressOneOf(step->second);
            } else {
                PressOneOf({"Cancel", "Back", "OK"});
            }
        }
    }

    void EnterAnyWorld() {
        if (mIsGuest) {
            return EnterHostsWorld();
        }
        // The way depends on whether a world is open, which a fade may be about to change.
        Settle();
        const std::string slot = fmt::format("Slot{}", mDice.Range(0, 3));
        Navigate("a world", [] { return Hub().InGame() && !IsMenuShown(); },
                 {{"MainMenu", {"Play"}},
                  {"LobbyMenu", {"ChooseWorld"}},
                  {"WorldMenu", Hub().InGame() ? std::vector<std::string_view>{"Back"}
                                               : std::vector<std::string_view>{"Start", slot, "Slot0", "New"}},
                  {"DetailMenu", {"OK"}},
                  {"ModeSelectionMenu",
                   {Hub().InGame()   ? "Back"
                    : mDice.OneIn(2) ? "TableTop"
                                     : "FirstPerson"}},
                  {"GameMenu", {"Resume"}}});
    }

    void PressAnyButtons() {
        if (!IsMenuShown()) {
            ToggleMenu();
        }
        for (int presses = mDice.Range(1, 8); presses > 0 && !Application::Current().IsQuitRequested(); --presses) {
            // An impatient player clicks on while the screen fades.
            if (!mDice.OneIn(3)) {
                Settle();
            }
            if (KeyboardLogic::IsTyping() && mDice.OneIn(2)) {
                Type();
            } else if (const std::vector<const Node*> buttons = LiveButtons(); !buttons.empty()) {
                Press(*mDice.Pick(buttons));
            }
        }
    }

    void Type() {
        constexpr const char* kTexts[] = {"A",    "Unnamed0", "7",       "-2147483648", "99999999999",
                                          "../x", " ",        "<color=", "é世"};
        if (mDice.OneIn(2)) {
            PressOneOf({"Clear"});
        }
        Controls().SendText(mDice.Pick(kTexts));
        Hands::Wait();
        Tap(Key::Enter);
    }

    void Flail() { mHands->Flail(); }

    void Walk() {
        EnterAnyWorld();
        mHands->Walk();
    }

    /// Takes the materials in turn, so that a run of any length uses as many as it can.
    void Build() {
        EnterAnyWorld();
        const std::vector<uint32_t>& materials = Terrain().materials->selectableIDs;
        for (int edits = 0; edits < 10 && Hub().InGame(); ++edits) {
            const bool dig = mDice.OneIn(4);
            if (!dig) {
                Hub().materialSelection->SetMaterial(materials[mNextMaterial++ % materials.size()]);
            }
            mHands->Edit(dig);
        }
    }

    void JumpTo(Vector3 position) {
        Player().flyModeFlag = mDice.OneIn(2);
        Player().SetPositionDirect(position);
        Hands::Wait(mDice.Range(1, 60));
    }

    void FlyOff() {
        EnterAnyWorld();
        JumpTo(Player().GetNode().Position() + Vector3(mDice.Spread(120), 10, mDice.Spread(120)));
    }

    void Revisit() {
        EnterAnyWorld();
        if (!witness.CurrentEdits().empty()) {
            JumpTo(Witness::PositionOf(mDice.Pick(witness.CurrentEdits())) + Vector3::Up() * 2.0f);
        }
    }

    void LeaveWorld() {
        EnterAnyWorld();
        LeaveThisWorld();
    }

    /// By the way that saves.
    void LeaveThisWorld() {
        const int savesWanted = witness.SaveCount() + (Hub().info.worldNameTemp.empty() ? 0 : 1);
        Navigate("the lobby", [] { return !Hub().InGame(); }, {{"GameMenu", {"Leave"}}, {"MessageBox", {"OK"}}});
        if (witness.SaveCount() < savesWanted) {
            throw std::runtime_error("The world was left without being saved");
        }
    }

    void SaveAndReturn() {
        LeaveWorld();
        if (mDice.OneIn(3)) {
            Relaunch();
        }
        EnterAnyWorld();
    }

    void GoToMainMenu() {
        // Out of what it began in the game first, such as leaving without saving.
        Navigate("the game", [] { return !Hub().InGame() || !IsMenuShown(); },
                 {{"GameMenu", {"Resume"}}, {"MessageBox", {"Cancel"}}});
        if (Hub().InGame()) {
            LeaveThisWorld();
        }
        Navigate("the main menu", [] { return Hub().IsMainMenu() && !Hub().IsNetworkActive(); },
                 {{"GameMenu", {"Leave"}}, {"LobbyMenu", {"Leave"}}, {"MessageBox", {"OK"}}});
    }

    void Host() {
        LeaveWorld();
        GoToMainMenu();
        // Without a network the button is disabled.
        Hub().StartLANLobby();
    }

    static bool IsInHostsWorld() { return Hub().InGame() && !Hub().IsGameOwner(); }

    /// Steps frames until `done` holds, for at most a time in which the host's process surely answers.
    void AwaitHost(std::string_view what, const std::function<bool()>& done) {
        for (const auto deadline = Clock::now() + kHostPatience; !done();) {
            mHost->Check();
            if (Clock::now() > deadline) {
                throw std::runtime_error(fmt::format("The guest waited in vain for {}", what));
            }
            Hands::Wait();
        }
    }

    /// From the main menu, through the address of the host, until the game begins to join it.
    void JoinByAddress() {
        Node& byAddress = *Hub().menu->GetNode().Find("JoinMenu/ByAddress");
        byAddress.SetActive(true);
        const std::string& address = byAddress.GetComponent<CustomIPJoinLogic>()->entry->text;
        for (int presses = 0; !Hub().IsNetworkActive(); ++presses) {
            if (presses == kMaxPresses) {
                throw std::runtime_error(fmt::format("The host's address cannot be given on {}", PanelName()));
            }
            Settle();
            if (!IsMenuShown()) {
                ToggleMenu();
            } else if (KeyboardLogic::IsTyping()) {
                PressOneOf({"Clear"});
                Controls().SendText(kHostAddress);
                Hands::Wait();
                Tap(Key::Enter);
            } else if (PanelName() == "JoinMenu") {
                PressOneOf({address == kHostAddress ? "ConnectByIP" : "EnterIP"});
            } else {
                GoToMainMenu();
                PressOneOf({"Join"});
            }
        }
        byAddress.SetActive(false);
    }

    /// From wherever it is, and starts the host if it has stopped.
    void EnterHostsWorld() {
        if (!IsInHostsWorld()) {
            GoToMainMenu();
            if (!mHost) {
                mHost.emplace(setup.deployment.port);
            }
            mHost->Start();
            JoinByAddress();
            AwaitHost("the host's world", [] { return IsInHostsWorld() && !Terrain().IsLoading(); });
        }
        Navigate("the host's world", [] { return IsInHostsWorld() && !IsMenuShown(); }, {{"GameMenu", {"Resume"}}});
    }

    /// Joins a dedicated host on this machine, in the port that this game would host at, and plays there until it
    /// leaves. The host's world must hold all that it saw happen there, also after the host was stopped.
    void VisitHost() {
        mIsGuest = true;
        EnterHostsWorld();
    }

    /// Ends the host too, which saves its world.
    void LeaveHost() {
        mIsGuest = false;
        GoToMainMenu();
        // What the guest did last may still be on its way, as it is for a player who leaves.
        AwaitHost("the guest's last edits to be taken", [] {
            return !static_cast<UdpTransport&>(*BrickvaleNetManager::Instance()->transport).Client().IsLeaving();
        });
        mHost->Stop();
    }

    /// After the host has been stopped, so that its world comes from its files.
    void ComeBackToTheHost() {
        if (mHost->IsRunning()) {
            LeaveHost();
        }
        VisitHost();
        witness.Check();
        LeaveHost();
    }

    Dice mDice{seed};
    size_t mNextMaterial = static_cast<size_t>(mDice.NextInt());
    std::unique_ptr<Hands> mHands;
    std::optional<DedicatedHost> mHost;
    Subscriber mPacer;
    /// The name of the button that it pressed last.
    std::string mLastPressed;
    Clock::time_point mLastFrameStart;
    /// Whether it means to be the host's guest.
    bool mIsGuest = false;
};

TEST_P(Monkey, FindsNoCrashNoDeadEndAndNoLostEdit) {
    EXPECT_NO_THROW(Play(Setting("BRICKVALE_MONKEY_TURNS", 60))) << "Seed " << seed << "\n" << witness.EndOfLog();
    fmt::print("Seed {}: {}\n", seed, witness.Summary());
}

std::string NameOf(const testing::TestParamInfo<Hands::Kind>& hands) {
    return std::array{"MouseAndKeys", "Touch", "Headset"}.at(hands.index);
}

INSTANTIATE_TEST_SUITE_P(With, Monkey,
                         testing::Values(Hands::Kind::MouseAndKeys, Hands::Kind::Touch, Hands::Kind::Headset), NameOf);

} // namespace
} // namespace Testing
