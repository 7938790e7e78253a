#pragma once

#include "engine/core/Node.h"
#include "engine/core/Singleton.h"
#include "engine/input/InputAction.h"
#include "ui/TextContentType.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class TextLabel;
}

namespace Brickvale {

/// The panel "Keyboard": collects text from its 3D keys and from a physical keyboard. Open it through the hub.
class KeyboardLogic final : public Engine::Singleton<KeyboardLogic> {
public:
    static constexpr int kDefaultMaxLength = 20;

    Engine::Ref<Engine::TextLabel> displayText;
    /// The digits and the special characters take turns; the letters are always there.
    Engine::Ref<Engine::Node> numericRoot;
    Engine::Ref<Engine::Node> specialRoot;
    Engine::Ref<Engine::Node> alphaRoot;
    /// `Setup` shows these two only for an e-mail address. A caller may show the point key afterwards.
    Engine::Ref<Engine::Node> pointKey;
    Engine::Ref<Engine::Node> switchKey;

    /// In characters. A caller may change it after `Setup`; OK and Cancel restore the default.
    int maxLength = kDefaultMaxLength;

    /// Whether physical keys are taken as text at the moment.
    static bool IsTyping() { return Instance() && Instance()->IsActiveAndEnabled(); }

    /// The real text, also where the display masks a password.
    const std::string& Text() const { return mText; }
    void SetText(std::string text);

    /// After the panel has been shown. `done` runs on OK only.
    void Setup(std::string startText, TextContentType contentType, std::function<void()> done);

    /// Dropped when the text is at its limit.
    void OnKey(std::string_view key);
    void Backspace();
    void Clear() { SetText({}); }
    void SwitchLayout();
    void OK();
    void Cancel();

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void CollectSupportedKeys();
    void OnPhysicalCharacter(char32_t character);

    std::string mText;
    TextContentType mContentType = TextContentType::Standard;
    std::function<void()> mOnClosed;
    /// What a physical keyboard may type.
    std::vector<std::string> mSupportedKeys;
    Engine::InputAction mBack{"BackSpace", "<Keyboard>/backspace"};
    Engine::InputAction mEnter{"Enter", "<Keyboard>/enter"};
    Engine::InputAction mEscape{"Escape", "<Keyboard>/escape"};
};

} // namespace Brickvale
