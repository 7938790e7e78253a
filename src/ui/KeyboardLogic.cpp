/*
 * Collects a line of text from key presses and shows it, masked if it is a password. Virtual and
 * physical input share `OnKey`, which enforces the length limit, and each change ends in
 * `SetText`, which keeps text and display in step. `Setup` prepares the keys for one kind of
 * content, and `OK` or `Cancel` ends the entry. Physical input is listened to only while the
 * component is enabled.
 */
#include "ui/KeyboardLogic.h"

#include "engine/core/Application.h"
#include "engine/core/Text.h"
#include "engine/input/Input.h"
#include "engine/text/TextLabel.h"
#include "input/vr/VRManager.h"
#include "session/GameLogic.h"
#include "ui/BrickvaleMenuLogic.h"
#include "ui/KVButtonLogic.h"
#include "ui/VirtualKeyLogic.h"

#include <algorithm>
#include <utility>

using namespace Engine;

namespace Brickvale {
namespace {

constexpr char32_t kMask = U'•';
constexpr float kScaleInVR = 0.8f;
constexpr float kTiltInVR = 15.0f;

void SetKeysAvailable(const Node& layout, bool available) {
    for (KVButtonLogic* key : layout.GetComponentsInChildren<KVButtonLogic>(Inactive::Include)) {
        key->SetAvailable(available);
    }
}

bool IsNumeric(TextContentType type) {
    return type == TextContentType::IntegerNumber || type == TextContentType::DecimalNumber ||
           type == TextContentType::Pin;
}

} // namespace

void KeyboardLogic::SetText(std::string text) {
    mText = std::move(text);
    const bool masked = mContentType == TextContentType::Password;
    // Counts characters, not bytes, so a letter of several bytes gives one dot.
    displayText->text =
        masked ? Engine::Text::Encode(std::u32string(Engine::Text::CharacterCount(mText), kMask)) : mText;
}

void KeyboardLogic::Setup(std::string startText, TextContentType contentType, std::function<void()> done) {
    mContentType = contentType;
    mOnClosed = std::move(done);
    SetText(std::move(startText));

    pointKey->SetActive(contentType == TextContentType::EmailAddress);
    switchKey->SetActive(contentType == TextContentType::EmailAddress);
    // Numeric content disables the letters and a name disables the number layout; other content
    // leaves both available.
    SetKeysAvailable(*alphaRoot, !IsNumeric(contentType));
    SetKeysAvailable(*numericRoot, contentType != TextContentType::Name);

    // The search for keys skips inactive nodes, so both layouts have to be active while it runs.
    // Hiding the special one afterwards makes the digits the layout that is seen first.
    numericRoot->SetActive(true);
    specialRoot->SetActive(true);
    CollectSupportedKeys();
    specialRoot->SetActive(false);
}

void KeyboardLogic::OnKey(std::string_view key) {
    // With a limit of 20, a text of 19 characters still takes a key and one of 20 does not. The
    // comparison is by value, so signed and unsigned numbers mix correctly.
    if (std::cmp_less(Engine::Text::CharacterCount(mText), maxLength)) {
        SetText(mText + std::string(key));
    }
}

void KeyboardLogic::Backspace() {
    if (!mText.empty()) {
        // Cuts a whole character, even one of several bytes. The test for empty text keeps the
        // count from going below zero.
        SetText(std::string(Engine::Text::Prefix(mText, Engine::Text::CharacterCount(mText) - 1)));
    }
}

void KeyboardLogic::SwitchLayout() {
    // Relies on exactly one layout being active, as `Setup` leaves them.
    numericRoot->SetActive(!numericRoot->IsActive());
    specialRoot->SetActive(!specialRoot->IsActive());
}

void KeyboardLogic::OK() {
    Log::Info("Keyboard Done");
    // Restored before the callback runs, so that a limit which the callback sets for a next entry
    // survives.
    maxLength = kDefaultMaxLength;
    // A copy, since the callback may set up the next entry.
    if (const std::function<void()> done = mOnClosed) {
        Guarded("Text entry", done);
    }
    GameLogic::Instance()->menuLogic->GoBackBehindMessage();
}

void KeyboardLogic::Cancel() {
    Log::Info("Keyboard Cancel");
    maxLength = kDefaultMaxLength;
    GameLogic::Instance()->menuLogic->GoBack();
}

void KeyboardLogic::OnCreate() {
    mBack.Performed.Subscribe(*this, &KeyboardLogic::Backspace);
    mEnter.Performed.Subscribe(*this, &KeyboardLogic::OK);
    mEscape.Performed.Subscribe(*this, &KeyboardLogic::Cancel);
}

void KeyboardLogic::OnEnable() {
    MakeInstance();
    // Checked each time the panel is enabled, so it fits the mode in use even if VR was switched
    // in between.
    const bool inVR = VRManager::IsVREnabled();
    GetNode().SetLocalScale(Vector3::One() * (inVR ? kScaleInVR : 1.0f));
    GetNode().SetLocalRotation(Quaternion::FromEuler(inVR ? kTiltInVR : 0.0f, 0.0f, 0.0f));

    GetDevice<Input>().CharacterTyped.Subscribe(*this, &KeyboardLogic::OnPhysicalCharacter);
    for (InputAction* action : {&mBack, &mEnter, &mEscape}) {
        action->Enable();
    }
}

void KeyboardLogic::OnDisable() {
    GetDevice<Input>().CharacterTyped.Unsubscribe(*this);
    for (InputAction* action : {&mBack, &mEnter, &mEscape}) {
        action->Disable();
    }
}

void KeyboardLogic::CollectSupportedKeys() {
    mSupportedKeys.clear();
    for (const VirtualKeyLogic* key : GetNode().GetComponentsInChildren<VirtualKeyLogic>()) {
        mSupportedKeys.push_back(key->GetKeyString());
    }
}

void KeyboardLogic::OnPhysicalCharacter(char32_t character) {
    // A typed "a" is looked up, and entered, as "A". Characters without a matching key are
    // dropped.
    const std::string key = Engine::Text::ToUpper(Engine::Text::Encode(character));
    if (std::ranges::find(mSupportedKeys, key) != mSupportedKeys.end()) {
        OnKey(key);
    }
}

} // namespace Brickvale
