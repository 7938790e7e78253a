/*
 * Builds the options screen: a column of tabs beside stacked pages of entries. TabbedPages makes a
 * page and its tab together, and a Fill function then adds the entries. A click on an entry calls
 * a method of its owner, which is the OptionsMenu or, for effects, a PostProcessingConfig. The
 * owner also gets the label that shows the entry's value. BuildMenus must run this before the
 * lobby panel, which stores a label in hub.optionsMenu.
 */
#include "content/menus/Panels.h"
#include "content/menus/kit/Flow.h"
#include "content/menus/kit/Kit.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"
#include "input/vr/VRManager.h"
#include "session/GameLogic.h"
#include "ui/BrickvaleMenuLogic.h"
#include "ui/FollowSmooth.h"
#include "ui/LanguagePicker.h"
#include "ui/OptionsMenu.h"
#include "ui/PostProcessingConfig.h"

using namespace Engine;
using namespace Brickvale::Kit;

namespace Brickvale {
namespace {

constexpr float kTabsWidth = 260.0f;
/// Five entries fill a page.
constexpr float kEntryHeight = 82.0f;
constexpr Vector2 kFlagSize{60.0f, 40.0f};

/// A column of tabs beside one page at a time.
class TabbedPages {
public:
    // This object is a local of BuildOptionsPanel, while the flows it refers to belong to nodes
    // and outlive it.
    TabbedPages(OptionsMenu& options, const Area& tabs, const Area& pages)
        : mOptions(options), mTabs(AddFlow(options.GetNode(), "Tabs", tabs, 1)), mPageArea(pages) {}

    /// The first page is the one that shows at first.
    Flow& Add(const std::string& name, std::string captionKey, float rowHeight = kEntryHeight) {
        // The pages share one area and lie on top of each other, so no more than one should be
        // active.
        Flow& page = AddFlow(mOptions.GetNode(), name, mPageArea, 1, rowHeight);
        // Has to come before the push_back: the list is empty for the first page and no longer for
        // the second.
        page.GetNode().SetActive(mOptions.categories.empty());
        mOptions.categories.push_back(page.GetNode());

        // Made without an action, since the handler needs a reference to the tab, which this call
        // returns.
        KVButtonLogic& tab = AddButton(mTabs.GetNode(), name + "Tab", mTabs.Cell(), Translated(std::move(captionKey)));
        // Captures the options menu itself rather than this, because the TabbedPages is gone by
        // the time a tab is clicked.
        OnClick(tab, [&options = mOptions, &page, &tab] {
            options.SelectCategory(page.GetNode());
            // Resets the whole column, links included, before the clicked tab is selected. The
            // component is used without a check, so the tabs node may hold nothing but buttons.
            for (const Node* other : tab.GetNode().Parent()->Children()) {
                other->GetComponent<KVButtonLogic>()->SetState(KVButtonLogic::State::Default);
            }
            tab.Select();
        });
        if (page.GetNode().IsActive()) {
            tab.isDefaultSelected = true;
            tab.Select();
        }
        return page;
    }

    /// A tab that leads to a panel of its own.
    void AddLink(std::string name, std::string captionKey, Action show) {
        // Adds no page, no entry in categories and no handler that marks the tab as selected.
        AddButton(mTabs.GetNode(), std::move(name), mTabs.Cell(), Translated(std::move(captionKey)), std::move(show));
    }

    // Refers to the tab or link added last, so call it right after the Add it is meant for. At
    // least one must exist, as back() needs a list that is not empty.
    Node& LastTab() const { return *mTabs.GetNode().Children().back(); }

private:
    OptionsMenu& mOptions;
    Flow& mTabs;
    Area mPageArea;
};

/// The entry's node is named after its language key.
template <class Owner>
TextLabel& AddEntry(Flow& page, const std::string& key, Owner& owner, void (Owner::*handler)()) {
    // The key serves as node name and as caption. The owner is captured by reference and must live
    // as long as the button; the handler is a plain value. Owner is deduced from the arguments, so
    // one template serves both kinds of owner.
    return AddOption(page.GetNode(), key, page.Cell(), Translated(key), [&owner, handler] { (owner.*handler)(); })
        .value;
}

std::vector<Sprite> LoadFlags() {
    constexpr TextureSettings kSettings{.filter = TextureFilter::Trilinear,
                                        .mipLevels = TextureSettings::kAllMipLevels};
    std::vector<Sprite> flags;
    // One flag is added per language, in the order of kSupportedLanguages, so an index into that
    // list also finds the flag. A code "xx" loads menus/flags/xx.png.
    for (std::string_view code : OptionsMenu::kSupportedLanguages) {
        flags.push_back(
            {.texture = Texture::Load(fmt::format("menus/flags/{}.png", code), kSettings), .name = std::string(code)});
    }
    return flags;
}

/// A headset has no mouse for the list on the UI plane, so there the entry cycles through the languages.
void AddLanguageEntry(Flow& page, OptionsMenu& options) {
    const Action next = [&options] {
        // Looked up on each click, not while building: BuildMenus makes the language plane after
        // the panels, and VR can be switched on or off in between. Without a picker the entry
        // cycles as well.
        auto* picker = GameLogic::Instance()->uiPlane->GetNode().GetComponent<LanguagePicker>();
        if (picker && !VRManager::IsVREnabled()) {
            picker->Open();
        } else {
            options.OnToggleLanguage();
        }
    };
    Node& button = AddBlankButton(page.GetNode(), "OPTION_LANGUAGE", page.Cell(), next).GetNode();
    // The parts are children of the button, so they are laid out on its face. The caption takes
    // the left half, the flag 60 at the right end, and the name what is left between them.
    Area value = FaceOf(page.Cell());
    AddLabel(button, "Caption", value.TakeLeft(value.size.x / 2.0f), Translated("OPTION_LANGUAGE"), TextRole::Body,
             TextAlignment::Left);
    options.languageSprite = AddSprite(button, "Flag", value.TakeRight(kFlagSize.x).Resized(kFlagSize));
    options.countryFlags = LoadFlags();
    AddLabel(button, "Name", value, Translated("LANGUAGE_NAME"), TextRole::Strong, TextAlignment::Right);
}

void FillGeneral(Flow& page, OptionsMenu& options) {
    AddLanguageEntry(page, options);
    options.volumeDisplay = AddEntry(page, "OPTION_MUSIC", options, &OptionsMenu::OnMusicButton);
    options.microphoneStatus = AddEntry(page, "OPTION_MICROPHONE", options, &OptionsMenu::OnToggleMicrophone);
    options.fieldOfViewStatus = AddEntry(page, "OPTION_FOV", options, &OptionsMenu::OnToggleFOV);
    options.chunkVisibilityStatus =
        AddEntry(page, "OPTION_VISIBILITY", options, &OptionsMenu::OnTerrainVisbilityButton);
}

// Adds six entries where five fill a page. That works out because the last one starts hidden.
void FillGraphics(Flow& page, OptionsMenu& options) {
    options.renderResolutionDisplay =
        AddEntry(page, "OPTION_RESOLUTION", options, &OptionsMenu::OnRenderResolutionChangedButton);
    options.refreshRateDisplay = AddEntry(page, "OPTION_FRAMERATE", options, &OptionsMenu::OnRefreshRateChangedButton);
    options.shadowsStatus = AddEntry(page, "OPTION_SHADOWS", options, &OptionsMenu::OnToggleShadows);
    options.chunkLODStatus = AddEntry(page, "OPTION_DETAIL", options, &OptionsMenu::OnToggleChunkLODBias);
    options.postProcessStatus = AddEntry(page, "OPTION_POSTPROCESSING", options, &OptionsMenu::OnPostProcessing);
    options.upscalerStatus = AddEntry(page, "OPTION_UPSCALER", options, &OptionsMenu::OnToggleUpscaler);
    // The label shows just the value; its parent is the entry, so this hides the caption and the
    // button too.
    options.upscalerStatus->GetNode().Parent()->SetActive(false);
}

PostProcessingConfig& FillEffects(Flow& page) {
    using Config = PostProcessingConfig;
    // Lives on the page's node, not beside the OptionsMenu, and is returned so that the caller can
    // link the two.
    auto& config = page.GetNode().AddComponent<Config>();
    // Takes the profile that is current while the menu is built, so the render settings must
    // already have theirs.
    config.postFxProfile = RenderSettings::Current().postProfile;
    config.bloomStatus = AddEntry(page, "OPTION_BLOOM", config, &Config::OnToggleBloom);
    config.vignetteStatus = AddEntry(page, "OPTION_VIGNETTE", config, &Config::OnToggleVignette);
    config.depthOfFieldStatus = AddEntry(page, "OPTION_DEPTHOFFIELD", config, &Config::OnToggleDepthOfField);
    config.motionBlurStatus = AddEntry(page, "OPTION_MOTIONBLUR", config, &Config::OnToggleMotionBlur);
    config.antiAliasingStatus = AddEntry(page, "OPTION_ANTIALIASING", config, &Config::OnToggleAntialiasing);
    return config;
}

void FillVR(Flow& page, OptionsMenu& options) {
    // AddEntry accepts handlers without arguments. These take a bool, and a click passes true
    // whatever the present state is.
    const auto addSwitch = [&](const std::string& key, void (OptionsMenu::*handler)(bool)) -> TextLabel& {
        return AddOption(page.GetNode(), key, page.Cell(), Translated(key),
                         [&options, handler] { (options.*handler)(true); })
            .value;
    };
    // This page holds six entries, one more than fits at kEntryHeight, so its caller passes
    // kRowHeight instead.
    options.mainHandStatus = AddEntry(page, "VR_MAINHAND", options, &OptionsMenu::OnToggleMainHand);
    options.seatedModeStatus = AddEntry(page, "VR_SEATEDMODE", options, &OptionsMenu::OnSeatedModeChanged);
    options.tableTopStatus = addSwitch("VR_TABLETOP", &OptionsMenu::OnTableTopMode);
    options.mixedRealityStatus = addSwitch("VR_PASSTHROUGH", &OptionsMenu::OnTogglePassthroughMode);
    options.vignetteStatus = AddEntry(page, "VR_VIGNETTE", options, &OptionsMenu::OnToggleVignette);
    options.tutorialStatus = AddEntry(page, "VR_TUTORIALS", options, &OptionsMenu::OnToggleTutorials);
}

} // namespace

void BuildOptionsPanel(GameLogic& hub) {
    Panel panel = AddPanel(*hub.menuLogic, "OptionsMenu", Translated("MENU_OPTIONS"), {1180.0f, 640.0f});
    auto& options = panel.node.AddComponent<OptionsMenu>();
    hub.optionsMenu = options;

    Area tabs = panel.body.TakeLeft(kTabsWidth, 2.0f * kGap);
    // Cut from the tab column before TabbedPages receives it, so the tabs end above the back
    // button.
    AddButton(panel.node, "Back", tabs.TakeBottom(), Translated("MENU_BACK"), [&hub] { hub.menuLogic->GoBack(); });
    AddPlate(panel.node, "Well", panel.body, Surface::Well);

    TabbedPages pages(options, tabs, panel.body.Inset(kGap, kGap));
    FillGeneral(pages.Add("General", "OPTIONS_GENERAL"), options);
    FillGraphics(pages.Add("Graphics", "OPTIONS_GRAPHICS"), options);
    options.ppConfig = FillEffects(pages.Add("Effects", "OPTIONS_EFFECTS"));
    // LastTab still means the Effects tab here; after the next Add it means the VR tab. Each of
    // these calls must stay directly behind its own Add.
    HideInVR(pages.LastTab());
    FillVR(pages.Add("VR", "OPTIONS_VR", kRowHeight), options);
    ShowOnlyInVR(pages.LastTab());
    pages.AddLink("Account", "MENU_ACCOUNT", ShowPanel(*hub.menuLogic, "AccountMenu"));
}

} // namespace Brickvale
