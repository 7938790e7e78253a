#pragma once

#include "engine/formats/Xml.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Vector.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class Mesh;
}

namespace Brickvale::Utils {

/// What the exporter writes of a mesh. Any stream but the indices may be empty.
struct ColladaMesh {
    std::span<const Engine::Vector3> positions;
    /// Alpha is not written.
    std::span<const Engine::Color> colors;
    std::span<const Engine::Vector3> normals;
    /// Three per triangle.
    std::span<const uint32_t> indices;
};

/// Writes meshes and scene nodes as a COLLADA 1.4.1 document, which modelling programs read. Our space is
/// left-handed and COLLADA's right-handed, so x is mirrored and every triangle's winding turned back.
class ColladaExporter {
public:
    /// The namespace of every element of the document.
    static constexpr std::string_view COLLADA = "http://www.collada.org/2005/11/COLLADASchema";

    /// An element of the document, as the positions of the children that lead to it from the root. Elements are only
    /// ever appended, so a handle stays valid. The root's is empty.
    using Element = std::vector<uint32_t>;

    std::filesystem::path path;

    Element root;
    Element cameras;
    Element lights;
    Element images;
    Element effects;
    Element materials;
    Element geometries;
    Element animations;
    Element controllers;
    Element visual_scenes;
    /// The visual scene to which nodes without a parent go.
    Element default_scene;
    Element scene;

    /// A new document.
    explicit ColladaExporter(std::filesystem::path file);
    /// Without `replace`, continues the document in `file`. One that cannot be read, or is no COLLADA document, is
    /// logged as an error and a new document is begun, so that appending to it still gives a valid file.
    ColladaExporter(std::filesystem::path file, bool replace);

    /// Returns the "geometry" element.
    Element AddGeometry(std::string_view id, const ColladaMesh& mesh);
    /// Takes the positions, normals (as 32-bit floats only), colours and the indices of every sub-mesh.
    Element AddGeometry(std::string_view id, const Engine::Mesh& mesh);

    /// Each returns the new "node", which may be the parent of further ones. Without a parent a node goes into
    /// `default_scene`.
    Element AddGeometryToScene(std::string_view id, std::string_view name,
                               const Engine::Matrix4& matrix = Engine::Matrix4::Identity());
    Element AddGeometryToScene(std::string_view id, std::string_view name, const Engine::Matrix4& matrix,
                               const Element& parent);
    Element AddEmptyToScene(std::string_view id, std::string_view name,
                            const Engine::Matrix4& matrix = Engine::Matrix4::Identity());
    Element AddEmptyToScene(std::string_view id, std::string_view name, const Engine::Matrix4& matrix,
                            const Element& parent);

    /// Writes the document to `path`, indented, in place of any file there. Throws `Engine::SystemError`.
    void Save() const;
    void Dispose() {}

    /// The document. Our XML model has no namespace prefixes, so there is no table of them: elements are found by
    /// name, and the namespace is declared once on the root.
    Engine::XmlElement& xml() { return mDocument; }
    const Engine::XmlElement& xml() const { return mDocument; }
    Engine::XmlElement& At(const Element& element);

    /// "yyyy-MM-ddTHH:mm:00" of the present moment in UTC.
    static std::string CreationTime();
    /// Up to seven significant digits; "." in every locale.
    static std::string FormatFloat(float value);
    /// A transform of our space as COLLADA's: what a node needs in order to stand where its mirrored mesh does.
    static Engine::Matrix4 MirroredMatrix(const Engine::Matrix4& matrix);
    /// Rows of five-decimal values, separated by tabs, each row ended by a line feed.
    static std::string FormatMatrix(const Engine::Matrix4& matrix);

private:
    void BuildNewDocument();
    /// Finds the sections of a loaded document, and adds those that it lacks.
    void AdoptDocument();
    Element Append(const Element& parent, std::string name);
    Element FindOrAppend(const Element& parent, std::string_view name);
    void AddSource(const Element& mesh, const std::string& id, std::span<const float> values, size_t count,
                   std::span<const std::string_view> params);
    Element AddNode(std::string_view id, std::string_view name, const Engine::Matrix4& matrix, const Element& parent,
                    bool withGeometry);

    Engine::XmlElement mDocument;
};

} // namespace Brickvale::Utils
