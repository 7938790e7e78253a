/*
 * Makes materials from shader names and wraps the values that most of them share. `Unlit`, `Lit`
 * and `Particle` build on `Standard`, which builds on `Create`. Colour, texture and texture
 * transform are not fields but shader values under fixed names, so the accessors here and direct
 * calls by name reach the same data.
 */
#include "engine/render/Material.h"

#include "engine/core/Log.h"
#include "engine/render/Shader.h"

namespace Engine {
namespace {

ShaderProperty MainColorProperty() {
    // Static, so the property is made from its name only once.
    static const ShaderProperty property = "_Color";
    return property;
}

ShaderProperty TransformProperty(std::string_view texture) {
    // "_MainTex" gives "_MainTexTransform".
    return ShaderProperty(std::string(texture) + "Transform");
}

Vector4 TextureTransform(const Material& material, std::string_view texture) {
    const ShaderProperty property = TransformProperty(texture);
    // Without a stored value, scale 1 and offset 0 leave the texture as it is.
    return material.Find(property) ? material.GetVector(property) : Vector4(1, 1, 0, 0);
}

std::shared_ptr<Material> Standard(std::string_view shaderName, Color color, std::shared_ptr<Texture> texture) {
    auto material = Material::Create(shaderName);
    material->SetMainColor(color);
    material->SetMainTexture(std::move(texture));
    // Only the colour decides: a texture with clear pixels does not make the material transparent
    // by itself.
    if (color.a < 1) {
        material->MakeTransparent();
    }
    return material;
}

} // namespace

Material::Material(std::shared_ptr<Shader> shader) : shader(std::move(shader)) {}

std::shared_ptr<Material> Material::Create(std::string_view shaderName) {
    auto material = std::make_shared<Material>(Shader::Find(shaderName));
    material->name = shaderName;
    // The material is returned even so, which lets `Standard` use the result without a check.
    if (!material->shader) {
        Log::Error("There is no shader {}", shaderName);
    }
    return material;
}

std::shared_ptr<Material> Material::Unlit(Color color, std::shared_ptr<Texture> texture) {
    return Standard("Unlit", color, std::move(texture));
}

std::shared_ptr<Material> Material::Lit(Color color, std::shared_ptr<Texture> texture) {
    return Standard("Lit", color, std::move(texture));
}

std::shared_ptr<Material> Material::Particle(std::shared_ptr<Texture> texture, BlendMode blend) {
    auto material = Standard("Particle", Color::White(), std::move(texture));
    // White has alpha 1, so `Standard` has left the material opaque.
    material->MakeTransparent(blend);
    material->cull = CullMode::None;
    return material;
}

std::shared_ptr<Material> Material::Copy() const {
    // The copy has its own render state but points to the same `Shader`.
    return std::make_shared<Material>(*this);
}

void Material::MakeTransparent(BlendMode mode) {
    blend = mode;
    // Otherwise a blended surface would hide what is drawn later behind it, though it should show
    // through.
    depthWrite = false;
    renderQueue = RenderQueue::kTransparent;
}

Color Material::MainColor() const {
    return GetColor(MainColorProperty());
}

void Material::SetMainColor(Color color) {
    SetColor(MainColorProperty(), color);
}

ShaderProperty Material::MainTextureProperty() {
    static const ShaderProperty property = "_MainTex";
    return property;
}

std::shared_ptr<Texture> Material::MainTexture() const {
    return GetTexture(MainTextureProperty());
}

void Material::SetMainTexture(std::shared_ptr<Texture> texture) {
    SetTexture(MainTextureProperty(), std::move(texture));
}

Vector2 Material::TextureOffset(std::string_view texture) const {
    const Vector4 transform = TextureTransform(*this, texture);
    return {transform.z, transform.w};
}

void Material::SetTextureOffset(Vector2 offset, std::string_view texture) {
    // Read first so that the scale survives: scale (2, 2) with the new offset (0.5, 0) is stored
    // as (2, 2, 0.5, 0).
    const Vector4 transform = TextureTransform(*this, texture);
    SetVector(TransformProperty(texture), {transform.x, transform.y, offset.x, offset.y});
}

} // namespace Engine
