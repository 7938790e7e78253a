/*
 * Turns a surface into a look, and a look into the parameters of the "Plate" material. MaterialOf
 * keeps what it makes, one material per surface, while MakePaint and MakePictureMaterial return a
 * new one on every call, which the caller may change freely. The drawing order is not part of the
 * material: a plate has to be given it separately, from OrderOf.
 */
#include "content/menus/kit/Theme.h"

#include "engine/render/Material.h"

#include <map>

using namespace Engine;

namespace Brickvale::Kit {
namespace {

/// Lengths are in points.
struct Look {
    Color face;
    Color edge;
    float radius = 0.0f;
    float border = 0.0f;
    float lip = 0.0f;
    Order order = kButtonOrder;
};

Look ButtonLook(Color face, Color edge) {
    // Leaves `order` at its default, kButtonOrder.
    return {face, edge, 14.0f, 2.0f, 5.0f};
}

Look FlatLook(Color color, float radius, Order order) {
    // Edge and face share a colour and the border has no width, so no outline shows.
    return {color, color, radius, 0.0f, 0.0f, order};
}

Look LookOf(Surface surface) {
    switch (surface) {
    case Surface::Backdrop:
        return FlatLook(Color::FromHex(0x1E1A16, 0.45f), 0.0f, kBackdropOrder);
    case Surface::Panel:
        return {Color::FromHex(0xFAEED5), Color::FromHex(0xA9713F), 30.0f, 7.0f, 7.0f, kPanelOrder};
    case Surface::Well:
        return FlatLook(Color::FromHex(0xF0DFBD), 16.0f, kWellOrder);
    case Surface::Slate:
        return {Color::FromHex(0x34474A), Color::FromHex(0x263537), 16.0f, 3.0f, 0.0f, kWellOrder};
    case Surface::Tray:
        return {Color::FromHex(0xFAEED5, 0.82f), Color::FromHex(0xA9713F), 18.0f, 3.0f, 0.0f, kWellOrder};
    case Surface::Hover:
        return FlatLook(Color::FromHex(0xF08A1D), 19.0f, kHoverOrder);
    case Surface::Button:
        return ButtonLook(Color::FromHex(0xFFFDF6), Color::FromHex(0xD3B683));
    case Surface::AccentButton:
        return ButtonLook(kAccent, Color::FromHex(0xCE8A1F));
    case Surface::DisabledButton:
        // Leaves the switch for the return below, which has the radius and border of ButtonLook
        // but no lip.
        break;
    }
    return {Color::FromHex(0xF3E6CB), Color::FromHex(0xE4D2AE), 14.0f, 2.0f, 0.0f};
}

std::shared_ptr<Material> MakeMaterial(const Look& look) {
    std::shared_ptr<Material> material = Material::Create("Plate");
    material->MakeTransparent();
    material->SetMainColor(look.face);
    material->SetColor("_EdgeColor", look.edge);
    material->SetFloat("_Radius", look.radius);
    material->SetFloat("_Border", look.border);
    material->SetFloat("_Lip", look.lip);
    return material;
}

} // namespace

const std::shared_ptr<Material>& MaterialOf(Surface surface) {
    static std::map<Surface, std::shared_ptr<Material>> materials;
    // A new key starts with a null pointer, which is filled below. References into a std::map stay
    // valid when other keys are added, so the one returned here lasts. A change to the material
    // shows on all plates that use it.
    std::shared_ptr<Material>& material = materials[surface];
    if (!material) {
        material = MakeMaterial(LookOf(surface));
    }
    return material;
}

Order OrderOf(Surface surface) {
    return LookOf(surface).order;
}

std::shared_ptr<Material> MakePaint(Color color) {
    constexpr float kEdgeShade = 0.7f;
    // The edge has 0.7 of the face's brightness, so a red of 1.0 becomes 0.7. Its alpha is set
    // back to that of the face.
    return MakeMaterial({color, (color * kEdgeShade).WithAlpha(color.a), 16.0f, 3.0f, 9.0f});
}

std::shared_ptr<Material> MakePictureMaterial() {
    return MakeMaterial({Color::White(), kSoftInk, 9.0f, 1.0f});
}

} // namespace Brickvale::Kit
