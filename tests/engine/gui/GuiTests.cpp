/*
 * Drives the immediate-mode gui with simulated pointer and key events and judges it by clicks,
 * text and captured pixels. A test assigns the panel's body first, then sends input and steps
 * frames so that the body runs and sees that input. Layout coordinates count from the top, whereas
 * pointer positions and picture rows count from the bottom.
 */
#include "engine/gui/Gui.h"
#include "engine/gui/GuiDevice.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "support/render/RenderTest.h"

using namespace Engine;
using namespace Testing;

namespace {

class Panel final : public GuiComponent {
public:
    Gui::Body body;

private:
    void OnGui() override { body(); }
};

class DeveloperGui : public RenderTest {
protected:
    static constexpr int kHeight = 360;

    Input& input = app.AddDevice<Input>();
    GuiDevice& gui = app.AddDevice<GuiDevice>();
    Panel& panel = root.AddComponent<Panel>();

    DeveloperGui() : RenderTest(640, kHeight) { root.AddComponent<Camera>().backgroundColor = {0.3f, 0.5f, 0.3f}; }

    // Takes the height from the top, as the layout does, and turns it over for the input: 145
    // becomes 360 - 145 = 215.
    void PointAt(float x, float yFromTop) {
        input.SendMouseMotion({x, kHeight - yFromTop}, {});
        Step(2);
    }

    // The pointer rests on the spot before the button goes down. Press and release are both sent
    // before the next step, so a click within one frame has to count.
    void Click(float x, float yFromTop) {
        PointAt(x, yFromTop);
        input.SendMouseButton(MouseButton::Left, true);
        input.SendMouseButton(MouseButton::Left, false);
        Step(3);
    }
};

TEST_F(DeveloperGui, ButtonsOfOneTextAreToldApartAlsoInAScrolledList) {
    std::vector<int> clicks;
    Vector2 offset;
    panel.body = [&] {
        Gui::ScrollView({100, 100, 200, 90}, offset, [&] {
            for (int i = 0; i < 20; ++i) {
                if (Gui::Button("Load", {0, 30.0f * static_cast<float>(i), 150, 30})) {
                    clicks.push_back(i);
                }
            }
        });
    };
    // The view starts at 100, so 145 is 45 into the list and hits button 45 / 30 = 1.
    Click(120, 145);
    EXPECT_TRUE(gui.WantsPointer());
    offset.y = 150;
    // With the offset of 150 the same spot is 195 into the list, which is button 6. The next click
    // at 250 lies below the view, which ends at 190, and must not reach the list rows hidden
    // there.
    Click(120, 145);
    Click(120, 250);
    EXPECT_FALSE(gui.WantsPointer());
    EXPECT_EQ(clicks, (std::vector{1, 6}));

    PointAt(120, 145);
    input.SendWheel(-1);
    Step(3);
    EXPECT_GT(offset.y, 150);
}

TEST_F(DeveloperGui, ATextFieldTakesKeysOnlyOnceClicked) {
    std::string text = "Vale";
    panel.body = [&] { Gui::TextField(text, {10, 10, 300, 30}); };
    // Sent before the field has focus, so the x must be lost. The click right of the text puts the
    // caret at its end, where Backspace removes the e.
    input.SendText("x");
    Click(250, 20);
    input.SendKey(Key::Backspace, true);
    input.SendKey(Key::Backspace, false);
    Step();
    input.SendText("ü 2");
    Step();
    EXPECT_EQ(text, "Valü 2");
    EXPECT_TRUE(gui.WantsKeyboard());
}

TEST_F(DeveloperGui, ShowsWhileItsComponentIsEnabledWithPicturesUpright) {
    const auto texture = std::make_shared<Texture>(Image(8, 8, ToColor32(Color::Red())));
    // Row 7 is the top one, so the blue pixel belongs in the upper left corner. Drawn 80 wide,
    // each pixel of the texture covers 10 on the screen.
    texture->SetPixel(0, 7, Color::Blue());
    Rect window{400, 20, 200, 300};
    Color color = Color::Yellow();
    Rect second;
    panel.body = [&] {
        Gui::Picture(texture, {300, 0, 80, 80});
        Gui::Area({10, 20, 280, 300}, [&] {
            Gui::Label("Größe, мир", {}, Color::Yellow());
            Gui::Row([&] {
                Gui::Button("One", Gui::Place::Sized(80, 24));
                Gui::PictureButton(texture, Gui::Place::Sized(24, 24));
                second = Gui::LastRect();
            });
        });
        Gui::Window("Colour", window, [&] { Gui::ColorPicker(color); });
    };
    Step(2);
    const Image picture = Capture("developer-gui");
    EXPECT_TRUE(IsColor(picture.At(302, kHeight - 3), Color::Blue()));
    EXPECT_TRUE(IsColor(picture.At(302, kHeight - 70), Color::Red()));
    // The first button's 80 plus a gap of 4, measured from the area's own edge rather than the
    // window's.
    EXPECT_EQ(second.x, 84);

    panel.SetEnabled(false);
    Step();
    EXPECT_EQ(CountDifferences(Capture(), Image(640, kHeight, ToColor32({0.3f, 0.5f, 0.3f}))), 0);
}

} // namespace
