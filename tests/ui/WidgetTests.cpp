#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/text/TextLabel.h"
#include "support/EngineTest.h"
#include "ui/UIRayCaster.h"
#include "ui/toolkit/Button.h"
#include "ui/toolkit/Canvas.h"
#include "ui/toolkit/ScrollView.h"
#include "ui/toolkit/Toggle.h"
#include "ui/widgets/AttentionScale.h"
#include "ui/widgets/AttentionWobble.h"
#include "ui/widgets/CharMarqueeNBSP.h"
#include "ui/widgets/ExpandedDropdown.h"
#include "ui/widgets/GUIMessageBox.h"

using namespace Brickvale;
using namespace Engine;

namespace {

class WidgetTest : public Testing::EngineTest {
protected:
    WidgetTest() { frameSeconds = 0.125f; }

    Node& node = root.AddChild("Widget");
};

TEST_F(WidgetTest, APulseGoesOnWhileTimeStandsStill) {
    node.SetLocalScale(Vector3::One() * 3.0f);
    node.AddComponent<AttentionScale>();
    Time::SetScale(0.0f);
    Step(8);
    EXPECT_FLOAT_EQ(node.LocalScale().x, 6.0f);
    Step(8);
    EXPECT_FLOAT_EQ(node.LocalScale().x, 3.0f);
}

TEST_F(WidgetTest, AnInterruptedWobbleSnapsBackAndWaitsAgain) {
    auto& wobble = node.AddComponent<AttentionWobble>();
    const auto isTilted = [&] { return node.LocalRotation() != Quaternion::Identity(); };
    ASSERT_TRUE(StepUntil(isTilted, 26));
    wobble.SetEnabled(false);
    wobble.SetEnabled(true);
    EXPECT_FALSE(StepUntil(isTilted, 22));
}

TEST_F(WidgetTest, AMarqueeScrollsByWholeCharactersEitherWay) {
    TextLabel& label = node.AddComponent<TextLabel>("ä b");
    auto& marquee = node.AddComponent<CharMarqueeNBSP>();
    marquee.charsPerSecond = 8;
    marquee.SetText(marquee.baseText, "|");
    Step();
    EXPECT_EQ(label.text, "\u00A0b|ää\u00A0b|");
    marquee.step = -6;
    Step();
    EXPECT_EQ(label.text, "|ä\u00A0bä\u00A0b|");
    marquee.SetText("", "");
    Step();
    EXPECT_EQ(label.text, "");
}

TEST_F(WidgetTest, TheDeveloperMessageBoxCountsAsShownForAWhileAfterItsAnswer) {
    Input& input = app.AddDevice<Input>();
    app.AddDevice<GuiDevice>();
    auto& box = node.AddComponent<GUIMessageBox>();
    bool confirmed = false;
    box.onOk = [&] { confirmed = true; };
    box.Open("Delete", "Really?");
    input.SendMouseMotion({640.0f, 450.0f}, {});
    Step(10);

    input.SendMouseButton(MouseButton::Left, true);
    input.SendMouseButton(MouseButton::Left, false);
    ASSERT_TRUE(StepUntil([&] { return confirmed; }, 5));
    Step(3);
    EXPECT_TRUE(box.IsShown() && !box.onOk);
    Step();
    EXPECT_FALSE(box.IsShown());
}

TEST_F(WidgetTest, TheDeveloperMessageBoxForgetsBothActionsWhenItCloses) {
    Input& input = app.AddDevice<Input>();
    app.AddDevice<GuiDevice>();
    auto& box = node.AddComponent<GUIMessageBox>();
    const auto click = [&](Vector2 at) {
        input.SendMouseMotion(at, {});
        Step(10);
        input.SendMouseButton(MouseButton::Left, true);
        input.SendMouseButton(MouseButton::Left, false);
        Step(10);
    };
    constexpr Vector2 kOk{640.0f, 450.0f};
    constexpr Vector2 kCancel{640.0f, 420.0f};

    int deleted = 0;
    box.onOk = [&] { ++deleted; };
    box.Open("Delete World Local", "Really delete : One");
    click(kCancel);
    EXPECT_FALSE(box.IsShown());
    EXPECT_FALSE(box.onOk) << "cancelling the deletion disarms it";

    box.onOk = [&] { ++deleted; };
    box.Open("Delete World Local", "Really delete : One");
    box.Tell("Download failed", "Two");
    click(kOk);
    EXPECT_FALSE(box.IsShown());
    EXPECT_EQ(deleted, 0) << "Ok on a notice deletes nothing";

    box.onCancel = [&] { --deleted; };
    box.Open("Delete World Local", "Really delete : One");
    click(kOk);
    EXPECT_EQ(deleted, 0) << "a notice opened later would cancel nothing";
    EXPECT_FALSE(box.onCancel);
}

/// A canvas on a plane that fills the screen, so that their pixels are the same.
class CanvasTest : public WidgetTest {
protected:
    CanvasTest() {
        Camera& camera = root.AddChild("Camera").AddComponent<Camera>();
        camera.isMain = true;
        camera.orthographic = true;
        camera.orthographicSize = 0.5f;

        Node& plane = root.AddChild("Plane");
        plane.SetLocalPosition(Vector3::Forward());
        plane.SetLocalScale({camera.Aspect(), 1.0f, 0.01f});
        plane.AddComponent<BoxCollider>();
        auto& caster = plane.AddComponent<UIRayCaster>();
        caster.canvas = canvas;
        caster.uiCam = camera;
    }

    template <class Element>
    static Element& Add(Node& parent, Vector2 position) {
        Node& child = parent.AddChild("Element");
        child.SetPosition({position, 0.0f});
        child.AddComponent<PointerTarget>(Vector2(40.0f, 40.0f));
        return child.AddComponent<Element>();
    }

    void Click(Vector2 position) {
        input.SendMouseMotion(position, {});
        input.SendMouseButton(MouseButton::Left, true);
        input.SendMouseButton(MouseButton::Left, false);
        Step();
    }

    Input& input = app.AddDevice<Input>();
    Canvas& canvas = node.AddComponent<Canvas>();
};

TEST_F(CanvasTest, AClickReachesOnlyTheTopmostElement) {
    const Toggle& below = Add<Toggle>(node, {100.0f, 600.0f});
    const Toggle& above = Add<Toggle>(node, {120.0f, 600.0f});
    Click({110.0f, 600.0f});
    Click({110.0f, 100.0f});
    EXPECT_TRUE(above.isOn && !below.isOn);
}

TEST_F(CanvasTest, ADropdownFollowsTheSelectionUnlessThePointerIsOverIt) {
    auto& dropdown = Add<ExpandedDropdown>(node, {300.0f, 600.0f});
    dropdown.list = dropdown.GetNode().AddChild("List");
    const auto& view = dropdown.list->AddComponent<ScrollView>();
    for (float height : {500.0f, 400.0f, 300.0f}) {
        dropdown.rows.push_back(Add<Button>(*dropdown.list, {300.0f, height}).GetNode());
    }
    canvas.selected = dropdown.rows[1];
    Click({300.0f, 600.0f});
    Step();
    EXPECT_TRUE(dropdown.IsOpen());
    EXPECT_EQ(view.Value(), 1.0f);

    Click({900.0f, 600.0f});
    Step();
    EXPECT_EQ(view.Value(), 0.5f);
    Click({300.0f, 300.0f});
    EXPECT_TRUE(dropdown.value == 2 && !dropdown.IsOpen());
}

} // namespace
