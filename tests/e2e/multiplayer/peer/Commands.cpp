/*
 * Turns one line of text into an act on the running game or a question about it. RunCommand takes
 * the first word as a name, looks it up among the questions and then the actions, and hands the
 * remaining words to the handler, which reads them in order through Arguments. Questions return
 * their own text, while actions are answered with "ok". The handlers reach the game through its
 * GameLogic instance and the current scene, so the game must have been built. WatchGame must have
 * subscribed before the game is entered, or State goes on answering "loading".
 */
#include "Commands.h"

#include "engine/audio/AudioDevice.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/network/NetworkIdentity.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/text/TextLabel.h"
#include "engine/voice/VoiceComms.h"
#include "foundation/KVCommonHelper.h"
#include "net/BrickvaleNetManager.h"
#include "net/KVNatPunchHUD.h"
#include "net/screens/DiscoveredHosts.h"
#include "net/screens/PlayerButtonLogic.h"
#include "net/screens/SessionOverviewLogic.h"
#include "presentation/WorldSimulation.h"
#include "session/GameLogic.h"
#include "session/NotificationPanel.h"
#include "session/PlayerLogic.h"
#include "session/PlayerRecorder.h"
#include "support/menus/MenuDriver.h"
#include "ui/BrickvaleMenuLogic.h"
#include "ui/FloatingMenuLogic.h"
#include "ui/KVButtonLogic.h"
#include "world/materials/Materials.h"
#include "world/terrain/ChunkTerrain.h"

#include <numbers>
#include <random>
#include <sstream>

using namespace Brickvale;
using namespace Engine;

namespace Testing {
namespace {

constexpr int kChunkSide = 16;
constexpr int kChunkHeight = 512;

// Follows the game mode through the subscription in WatchGame. State needs it because the game
// scene can be active before the mode is InGame.
bool gHasEntered = false;

// The words of a line after its name. Reading consumes them, so a handler has to read in the order
// in which they are written.
struct Arguments {
    std::istringstream words;

    template <class T = std::string>
    T Next() {
        // A missing word gives the empty value of its type, zero or an empty string, and no error.
        // "scramble 2" therefore has a chunk count of 0 and fills nothing.
        T value{};
        words >> value;
        return value;
    }

    // Braces evaluate their elements from left to right, so the words are read as x, y, z.
    // Arguments in parentheses would have no such guarantee.
    Vector3 NextPoint() { return Vector3{Next<float>(), Next<float>(), Next<float>()}; }
};

GameLogic& Hub() {
    return *GameLogic::Instance();
}

PlayerRecorder& Recorder() {
    return *Hub().mainPlayerLogic->GetNode().GetComponent<PlayerRecorder>();
}

/// What the recorder of this peer's own player does.
std::string RecorderState(Arguments&) {
    // Playback is checked first, so it wins if the recorder reports both.
    if (Recorder().PlaybackMode()) {
        return "playing";
    }
    return Recorder().IsRecording() ? "recording" : "idle";
}

template <class T>
T& Find() {
    // Inactive objects are searched as well, so a screen can be asked about while it is hidden.
    // The scene must contain a T, as the result is dereferenced unchecked.
    return *Scene::Current().FindComponent<T>(Inactive::Include);
}

/// Calls `visit` for every cell of a row of chunks that starts at the origin and runs along x.
void ForEachCell(int firstChunk, int chunkCount, int height, const std::function<void(Vector3)>& visit) {
    // Both bounds are in cells: first chunk 2 with a count of 3 covers x from 32 to 79.
    for (int x = firstChunk * kChunkSide; x < (firstChunk + chunkCount) * kChunkSide; ++x) {
        // Loading comes before the visits, which read or write the cells of this chunk directly.
        Hub().terrain->LoadForEditing(ChunkTerrain::GetIndexByPosition({static_cast<float>(x), 0, 0}));
        for (int cell = 0; cell < kChunkSide * height; ++cell) {
            // Height runs fastest, then z: with a height of 400, cell 401 is y 1, z 1. Digest
            // depends on this order being the same in each peer.
            visit(ToFloat(Vector3Int(x, cell % height, cell / height)));
        }
    }
}

/// Uses a block value on a cell, aiming from above at what is solid in or below it. No rights are checked here.
void Use(Arguments& arguments) {
    const Vector3 corner = arguments.NextPoint();
    // The hit lies on the top face of a solid cell, or on the floor of a cell that is not solid,
    // which is the top of whatever is below.
    const float height = Hub().terrain->GetBlockBase(corner).Solid ? 1.0f : 0.0f;
    const RaycastHit hit{.point = corner + Vector3(0.5f, height, 0.5f), .normal = Vector3::Up(), .distance = 2.0f};
    // The eyes are two above the hit and one behind it, so the ray slants down and forwards.
    const Vector3 eyes = hit.point + Vector3(0.0f, 2.0f, -1.0f);
    // The capture has to stay in scope around SetBlock, so that the edit is made while it exists.
    const GameLogic::EditCapture capture(Hub());
    Hub().SetBlock(corner, arguments.Next<uint32_t>(), {eyes, hit.point - eyes}, hit, hit);
}

/// Fills chunks with solid blocks at random, which do not compress.
void Scramble(Arguments& arguments) {
    constexpr int kHeight = 400;
    // Read into a variable ahead of the call below, which reads the count: the two words must be
    // taken in this order.
    const int first = arguments.Next<int>();
    // The generator has its default seed, so the same command fills the same chunks with the same
    // values on every run.
    std::mt19937 random;
    // The low 24 bits of a value are always 1, and the top eight are random. Neighbouring cells
    // thus seldom match, though all have the same low part.
    ForEachCell(first, arguments.Next<int>(), kHeight,
                [&](Vector3 cell) { Hub().terrain->SetBlockInstantly(cell, 1 | (random() & 0xFF000000)); });
}

void Create(Arguments& arguments) {
    const std::string name = arguments.Next();
    // Everything but the terrain generator keeps the project's defaults.
    BrickvaleNGProject project;
    project.terrainGeneratorIndex = static_cast<int>(TerrainGenerationType::TG_FlatLand);
    Hub().CreateNew(name, &project);
}

/// Clicks the listed host whose port or invite code is given, on whichever page it is. Other tests' hosts answer too.
std::string Choose(Arguments& arguments) {
    constexpr int kMostPages = 50;
    const std::string wanted = arguments.Next();
    auto& browser = *Hub().menuLogic->CurPanel()->GetComponent<DiscoveredHosts>();
    for (int page = 0; page < kMostPages; ++page) {
        // The first pass scrolls back by the full limit and later ones go forward by one, so the
        // search does not depend on the page that was showing.
        browser.ScrollPage(page == 0 ? -kMostPages : 1);
        for (KVButtonLogic* button : browser.availHosts) {
            // Given a pointer, any_cast returns null for another type instead of throwing. A
            // button can thus hold either a found server, compared by port, or an invite code.
            const auto* local = std::any_cast<ServerResponse>(&button->additionalData);
            const auto* code = std::any_cast<std::string>(&button->additionalData);
            if ((local && std::to_string(local->uri.port) == wanted) || (code && *code == wanted)) {
                button->Click();
                return "ok";
            }
        }
    }
    return "not listed";
}

std::string State(Arguments&) {
    if (Hub().gameScene->IsActive()) {
        return gHasEntered ? "game" : "loading";
    }
    // The lobby also needs its player, as commands such as "name" dereference mainPlayerLogic.
    // Until that exists the answer stays "main".
    return Hub().lobbyScene->IsActive() && Hub().mainPlayerLogic ? "lobby" : "main";
}

std::string Players(Arguments&) {
    std::vector<std::string> names;
    for (const PlayerLogic* player : Hub().AllPlayers()) {
        names.push_back(player->UserName());
    }
    // Sorted so that peers which list the same players in different orders give the same answer,
    // such as "Al,Zed".
    std::ranges::sort(names);
    return fmt::format("{}", fmt::join(names, ","));
}

std::string Where(Arguments& arguments) {
    // One word is read, so a name with a space in it cannot be found.
    const std::string name = arguments.Next();
    for (const PlayerLogic* player : Hub().AllPlayers()) {
        if (player->UserName() == name) {
            // Rounded to whole numbers, so that small differences in position between peers seldom
            // show: 8.4 becomes 8.
            const Vector3Int cell = RoundToInt(player->GetNode().Position());
            return fmt::format("{} {} {}", cell.x, cell.y, cell.z);
        }
    }
    return "gone";
}

std::string Cell(Arguments& arguments) {
    const Vector3 position = arguments.NextPoint();
    // The cell may lie in a chunk that is not loaded yet, so it is loaded before the value is
    // read.
    Hub().terrain->LoadForEditing(position);
    return std::to_string(Hub().terrain->GetBlockFull(position));
}

std::string Digest(Arguments& arguments) {
    constexpr uint64_t kPrime = 1099511628211;
    const int first = arguments.Next<int>();
    // Each step depends on all earlier ones, so the same values in other cells give another
    // digest. Adding 1 makes leading zeros count: without it, any run of them would leave the
    // digest at 0. Overflow wraps, as unsigned arithmetic does, and is part of the result.
    uint64_t digest = 0;
    ForEachCell(first, arguments.Next<int>(), kChunkHeight,
                [&](Vector3 cell) { digest = (digest + 1 + Hub().terrain->GetBlockFull(cell)) * kPrime; });
    return std::to_string(digest);
}

/// The message before the player's eyes, or nothing.
std::string Notice(Arguments&) {
    for (const NotificationPanel* panel : Scene::Current().FindComponents<NotificationPanel>(Inactive::Include)) {
        // The first panel found that is shown gives the answer, even if several are.
        if (panel->IsShown()) {
            return KVCommon::KVCommonHelper::RecursiveFindChild(panel->GetNode(), "Text")
                ->GetComponent<TextLabel>()
                ->text;
        }
    }
    return {};
}

/// "tone" if most of what this frame plays is at that frequency, "silence" if no voice is playing, else "noise".
std::string Heard(Arguments& arguments) {
    constexpr float kSampleRate = 44100.0f;
    constexpr float kQuiet = 0.02f;
    AudioDevice& audio = GetDevice<AudioDevice>();
    for (Sound* sound : audio.Sounds()) {
        // Sounds with a category are muted, so that those without one are what is measured. The
        // volumes stay that way after the question.
        sound->volume = sound->category.empty() ? 1.0f : 0.0f;
    }
    // At least 20 ms are rendered, 882 frames at this sample rate, so that a very short frame
    // still leaves enough to judge.
    const std::vector<float> stereo = audio.RenderLoopback(std::max(Time::UnscaledDelta(), 0.02f));
    const float step = 2.0f * std::numbers::pi_v<float> * arguments.Next<float>() / kSampleRate;
    const size_t frameCount = stereo.size() / 2;
    const auto frames = static_cast<float>(frameCount);
    Vector2 match;
    float power = 0.0f;
    // Samples of the two channels alternate; a step of two reads the first channel alone.
    for (size_t i = 0; i < stereo.size(); i += 2) {
        const size_t frame = i / 2;
        const float phase = step * static_cast<float>(frame);
        // Correlating with both cosine and sine finds the tone whatever its phase.
        match += Vector2(std::cos(phase), std::sin(phase)) * (stereo[i] / frames);
        power += stereo[i] * stereo[i] / frames;
    }
    // A pure tone of amplitude 0.5 has a power of 0.125 and a squared match of about 0.0625. Twice
    // the match is then the whole power, well over the 80 percent asked for. Silence is tested
    // first, so a tone below the quiet limit is not reported.
    return power < kQuiet * kQuiet ? "silence" : (2.0f * LengthSquared(match) > 0.8f * power ? "tone" : "noise");
}

/// The size of the remote view, and which of red, green and blue is strongest at its top and at its bottom.
std::string View(Arguments&) {
    const Texture& view = *Find<SessionOverviewLogic>().prevImageMat->MainTexture();
    const auto hueAt = [&](int y) {
        const Color color = view.GetPixel(view.Width() / 2, y);
        // Blue and green must be strictly stronger than their rivals, so "red" is also the answer
        // for grey or black.
        return color.b > std::max(color.r, color.g) ? "blue" : (color.g > color.r ? "green" : "red");
    };
    // Row 0 is the bottom of the picture, so the last row is named first.
    return fmt::format("{}x{} {} over {}", view.Width(), view.Height(), hueAt(view.Height() - 1), hueAt(0));
}

PlayerButtonLogic& Slot(Arguments& arguments) {
    // A slot beyond the end makes at() throw, and the main loop sends the error's text back as the
    // answer.
    return *Find<SessionOverviewLogic>().playerButtons.at(arguments.Next<size_t>());
}

// Handlers without captures convert to plain function pointers. They return nothing, so a failure
// has to be thrown to be noticed by the other side.
const std::map<std::string, void (*)(Arguments&)> kActions = {
    {"click", [](Arguments& arguments) { Menu::Click(arguments.Next()); }},
    {"type", [](Arguments& arguments) { Menu::Enter(arguments.Next()); }},
    {"press", [](Arguments& arguments) { Menu::Button(arguments.Next()).Click(); }},
    // Holds a control such as "<Keyboard>/w" at a value until it is given another.
    {"hold",
     [](Arguments& arguments) {
         // Taken out first because the order in which the arguments of a call are evaluated is not
         // fixed.
         const std::string control = arguments.Next();
         GetDevice<Input>().SendControl(control, arguments.Next<float>());
     }},
    {"escape", [](Arguments&) { Menu::Settle(), Menu::Press("<Keyboard>/escape"), Menu::Settle(); }},
    {"select", [](Arguments& arguments) { Slot(arguments).GetButton().Click(); }},
    {"mute", [](Arguments& arguments) { Slot(arguments).ToggleMute(); }},
    {"restrict", [](Arguments& arguments) { Slot(arguments).ToggleCanBuild(); }},
    {"create", Create},
    {"load", [](Arguments& arguments) { Hub().LoadSlotInternal(arguments.Next(), true); }},
    {"save", [](Arguments&) { Hub().SaveGame(); }},
    {"leave", [](Arguments&) { Hub().GotoMain(true); }},
    {"join",
     [](Arguments& arguments) {
         Hub().JoinHostByIP({"kcp", "127.0.0.1", arguments.Next<uint16_t>()});
     }},
    {"name", [](Arguments& arguments) { Hub().mainPlayerLogic->SetUserName(arguments.Next()); }},
    {"microphone", [](Arguments& arguments) { Hub().microphoneEnabled = arguments.Next() == "on"; }},
    {"day", [](Arguments& arguments) { Hub().worldSimulation->worldTime = arguments.Next<int>() * 1440.0; }},
    {"use", Use},
    // An edit, and leaving the game in the same frame.
    {"exit",
     [](Arguments& arguments) {
         Use(arguments);
         Hub().ExitGame();
     }},
    // An edit, and quitting the whole game in the same frame.
    {"quit-game",
     [](Arguments& arguments) {
         Use(arguments);
         Hub().QuitGame();
     }},
    {"scramble", Scramble},
    {"record",
     [](Arguments&) {
         // One command both starts and stops, depending on the recorder's present state;
         // "recorder" tells which it is.
         if (Recorder().IsRecording()) {
             Recorder().StopRecording();
         } else {
             Recorder().StartRecording();
         }
     }},
    {"replay", [](Arguments&) { Recorder().Play(); }},
    {"fly",
     [](Arguments& arguments) {
         Hub().mainPlayerLogic->flyModeFlag = true;
         Hub().mainPlayerLogic->SetPositionDirect(arguments.NextPoint());
         // A frame of zero length lets the game take in the new position without time passing. The
         // terrain work is then finished at once, so that it is done before "ok" is sent.
         Application::Current().Step(0.0f);
         Hub().terrain->FinishPipelineDirect();
     }},
    {"light",
     [](Arguments& arguments) {
         const BlockBase& matches = Hub().terrain->materials->TypeOf(961);
         // Spawns the prefab straight at the point through the player, with no block to aim at and
         // no item used.
         Hub().mainPlayerLogic->SpawnBlockPrefab(matches.chunkLocalPrefabs.front(), arguments.NextPoint());
     }},
};

// These are looked up ahead of the actions, so a name in both maps would be a question. Answers
// are compared as exact text, which makes their format part of the contract with the tests.
const std::map<std::string, std::string (*)(Arguments&)> kQuestions = {
    {"state", State},
    {"recorder", RecorderState},
    {"players", Players},
    {"where", Where},
    {"cell", Cell},
    {"digest", Digest},
    {"choose", Choose},
    {"heard", Heard},
    {"view", View},
    {"text", [](Arguments& arguments) { return Menu::TextOf(arguments.Next()); }},
    {"notice", Notice},
    {"code", [](Arguments&) { return Hub().natPunch->InviteCode(); }},
    {"registered", [](Arguments&) { return fmt::to_string(!Hub().natPunch->InviteCode().empty()); }},
    {"recording", [](Arguments&) { return fmt::to_string(VoiceComms::Instance()->IsRecording()); }},
    {"allowed", [](Arguments&) { return fmt::to_string(Hub().mainPlayerLogic->canBuild); }},
    {"today", [](Arguments&) { return fmt::to_string(std::floor(Hub().worldSimulation->worldTime / 1440.0)); }},
    {"ground", [](Arguments& arguments) { return fmt::to_string(Hub().terrain->GetXZHeight(arguments.NextPoint())); }},
    {"objects", [](Arguments&) { return fmt::to_string(Scene::Current().FindComponents<NetworkIdentity>().size()); }},
};

} // namespace

void WatchGame() {
    // Any mode other than InGame clears the flag again, so a peer that leaves and enters a second
    // time goes through "loading" once more.
    Hub().GameModeChanged.Subscribe(
        Hub(), [](GameLogic::GameMode mode) { gHasEntered = mode == GameLogic::GameMode::InGame; });
}

std::string RunCommand(const std::string& line) {
    Arguments arguments{std::istringstream(line)};
    const std::string name = arguments.Next();
    if (kQuestions.contains(name)) {
        return kQuestions.at(name)(arguments);
    }
    // An unknown name makes at() throw, so a misspelt command is reported and not answered with
    // "ok".
    kActions.at(name)(arguments);
    return "ok";
}

} // namespace Testing
