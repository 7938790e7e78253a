/*
 * Gives rendering tests a ready camera, short ways to add shapes and a way to read the colour at a
 * point in the world. A test changes the scene or the settings, captures a picture and looks into
 * it with PixelAt or Centre.
 */
#pragma once

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "support/render/RenderTest.h"

namespace Testing {

/// A camera at the origin that looks along +z at a black background.
class Stage : public RenderTest {
protected:
    Engine::Camera& camera = root.AddChild("Camera").AddComponent<Engine::Camera>();
    Engine::RenderSettings& settings = Engine::RenderSettings::Current();

    // Runs while the base class and its log still exist, and fails a test that caused a problem
    // without checking for it.
    ~Stage() override { EXPECT_EQ(log.Problems(), std::vector<std::string>()); }

    Engine::MeshRenderer& Add(std::shared_ptr<Engine::Mesh> mesh, std::shared_ptr<Engine::Material> material,
                              Engine::Vector3 position, float size = 1) {
        Engine::Node& node = root.AddChild("Shape");
        node.SetPosition(position);
        node.SetLocalScale(Engine::Vector3::One() * size);
        return node.AddComponent<Engine::MeshRenderer>(std::move(mesh), std::move(material));
    }

    Engine::MeshRenderer& AddQuad(Engine::Color color, Engine::Vector3 position, float size = 1) {
        return Add(Engine::UnitMeshes::Quad(), Engine::Material::Unlit(color), position, size);
    }

    // The camera must still stand as it did for the picture, and the point must be in view, since
    // the pixel is not clamped.
    Engine::Color32 PixelAt(const Engine::Image& picture, Engine::Vector3 worldPoint) const {
        const Engine::Vector3Int pixel = FloorToInt(camera.WorldToScreenPoint(worldPoint));
        return picture.At(pixel.x, pixel.y);
    }

    // Draws a new frame on each call. The point is taken in the camera's own space, so it stays in
    // the middle however the camera is turned.
    Engine::Color32 Centre() { return PixelAt(Capture(), camera.GetNode().TransformPoint({0, 0, 1})); }
};

} // namespace Testing
