/*
 * Builds a COLLADA document as a tree of XML elements in memory, which reaches the disk just when
 * Save is called. An Element is a path of child indexes from the root, resolved by At, and since
 * children are only ever appended, a path stays good where a reference may not. Both ways of
 * starting, from a file or anew, end in AdoptDocument, which sets the paths that the Add methods
 * use. Geometry is written mirrored in x with its triangles reversed, while node matrices are
 * written as given.
 */
#include "tools/ColladaExporter.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/formats/Files.h"
#include "engine/render/Mesh.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <array>
#include <charconv>
#include <chrono>
#include <ctime>

using namespace Engine;

namespace Brickvale::Utils {
namespace {

constexpr std::string_view kVersion = "1.4.1";
constexpr std::string_view kAuthor = "Brickvale";
constexpr std::string_view kAuthorTool = "Brickvale COLLADA exporter 1.0";
constexpr std::string_view kDefaultSceneId = "Scene";
// Digits for the floats in sources; the matrices use a fixed number of decimals instead.
constexpr int kSignificantDigits = 7;
constexpr int kMatrixDecimals = 5;

// AdoptDocument pairs these by index with its list of members, so the two must keep the same
// order. It is also the order in which missing libraries are appended.
constexpr std::array<std::string_view, 8> kLibraries = {
    "library_cameras",   "library_lights",     "library_images",     "library_effects",
    "library_materials", "library_geometries", "library_animations", "library_controllers"};

// The values 1 and 2.5 give "1 2.5", without a space at either end.
std::string JoinFloats(std::span<const float> values) {
    std::string text;
    text.reserve(values.size() * 8);
    for (const float value : values) {
        if (!text.empty()) {
            text += ' ';
        }
        text += ColladaExporter::FormatFloat(value);
    }
    return text;
}

// Mirroring x turns each triangle's winding round, and reading the list backwards turns it back. 0
// 1 2 3 4 5 becomes 5 4 3 2 1 0, the triangles 5 4 3 and 2 1 0. The triangles come out whole only
// if the count is a multiple of three.
std::string JoinReversed(std::span<const uint32_t> indices) {
    std::string text;
    text.reserve(indices.size() * 4);
    for (auto index = indices.rbegin(); index != indices.rend(); ++index) {
        if (!text.empty()) {
            text += ' ';
        }
        text += fmt::to_string(*index);
    }
    return text;
}

/// Three floats per vector, x mirrored.
std::vector<float> Mirrored(std::span<const Vector3> vectors) {
    std::vector<float> values;
    values.reserve(vectors.size() * 3);
    for (const Vector3& vector : vectors) {
        values.insert(values.end(), {-vector.x, vector.y, vector.z});
    }
    return values;
}

// Alpha is left out, to match the three parameters R, G and B of the color source.
std::vector<float> ColorValues(std::span<const Color> colors) {
    std::vector<float> values;
    values.reserve(colors.size() * 3);
    for (const Color& color : colors) {
        values.insert(values.end(), {color.r, color.g, color.b});
    }
    return values;
}

} // namespace

ColladaExporter::ColladaExporter(std::filesystem::path file) : ColladaExporter(std::move(file), true) {}

ColladaExporter::ColladaExporter(std::filesystem::path file, bool replace) : path(std::move(file)) {
    if (!replace) {
        try {
            mDocument = ReadXml(ReadFile(path));
            if (mDocument.name != "COLLADA") {
                throw DataError(fmt::format("The root element is \"{}\", not \"COLLADA\".", mDocument.name));
            }
            AdoptDocument();
            return;
        } catch (const std::exception& error) {
            Log::Error("The COLLADA document {} could not be read, so a new one is begun: {}", path.string(),
                       error.what());
        }
    }
    BuildNewDocument();
}

// An empty path is the root element. Use the reference before the next Append to the same parent,
// which may move that parent's children.
XmlElement& ColladaExporter::At(const Element& element) {
    XmlElement* found = &mDocument;
    for (const uint32_t child : element) {
        found = &found->children.at(child);
    }
    return *found;
}

// The new child is the last one, so its index is the count less one: the third child of {0} is {0,
// 2}.
ColladaExporter::Element ColladaExporter::Append(const Element& parent, std::string name) {
    XmlElement& holder = At(parent);
    holder.AddChild(std::move(name));
    Element child = parent;
    child.push_back(static_cast<uint32_t>(holder.children.size() - 1));
    return child;
}

// The first child of that name wins; later ones of the same name are left alone.
ColladaExporter::Element ColladaExporter::FindOrAppend(const Element& parent, std::string_view name) {
    const XmlElement& holder = At(parent);
    for (uint32_t child = 0; child < holder.children.size(); ++child) {
        if (holder.children[child].name == name) {
            Element found = parent;
            found.push_back(child);
            return found;
        }
    }
    return Append(parent, std::string(name));
}

void ColladaExporter::BuildNewDocument() {
    mDocument = XmlElement{.name = "COLLADA"};
    mDocument.SetAttribute("xmlns", std::string(COLLADA));
    mDocument.SetAttribute("version", std::string(kVersion));
    // The empty path, which Append needs before AdoptDocument has run.
    root = {};

    const Element asset = Append(root, "asset");
    const Element contributor = Append(asset, "contributor");
    At(Append(contributor, "author")).text = kAuthor;
    At(Append(contributor, "author_tool")).text = kAuthorTool;
    // Taken once, so that both times are equal even if the minute changes in between.
    const std::string now = CreationTime();
    At(Append(asset, "created")).text = now;
    At(Append(asset, "modified")).text = now;
    At(Append(asset, "up_axis")).text = "Y_UP";

    AdoptDocument();
}

// Adds only what is missing, so it serves a document just read as well as one just begun. The
// paths of the libraries and of the default scene are valid only after it has run.
void ColladaExporter::AdoptDocument() {
    root = {};
    std::array<Element*, kLibraries.size()> libraries = {&cameras,   &lights,     &images,     &effects,
                                                         &materials, &geometries, &animations, &controllers};
    for (size_t library = 0; library < kLibraries.size(); ++library) {
        *libraries[library] = FindOrAppend(root, kLibraries[library]);
    }
    visual_scenes = FindOrAppend(root, "library_visual_scenes");
    scene = FindOrAppend(root, "scene");

    // The default is the visual scene that "scene" names, else the first there is, else a new one.
    const XmlElement* instance = At(scene).FindChild("instance_visual_scene");
    const std::string* url = instance ? instance->FindAttribute("url") : nullptr;
    // "#Scene" gives "Scene". A link without the leading "#" points outside this document and
    // names no scene here.
    const std::string wanted = url && url->starts_with('#') ? url->substr(1) : std::string();
    const XmlElement& library = At(visual_scenes);
    std::optional<uint32_t> chosen;
    for (uint32_t child = 0; child < library.children.size(); ++child) {
        const XmlElement& candidate = library.children[child];
        const std::string* id = candidate.FindAttribute("id");
        // The first visual scene is taken provisionally and gives way to the one that is named.
        // With the ids A and B and "B" wanted, child 0 is chosen, then child 1, and the search
        // stops.
        if (candidate.name == "visual_scene" && (!chosen || (id && *id == wanted))) {
            chosen = child;
            if (id && *id == wanted) {
                break;
            }
        }
    }
    if (chosen) {
        default_scene = visual_scenes;
        default_scene.push_back(*chosen);
    } else {
        default_scene = Append(visual_scenes, "visual_scene");
        At(default_scene).SetAttribute("id", std::string(kDefaultSceneId));
        At(default_scene).SetAttribute("name", std::string(kDefaultSceneId));
    }
    // An instance that was already there stays as it is; a new one links to the default scene.
    if (!instance) {
        const std::string* id = At(default_scene).FindAttribute("id");
        At(Append(scene, "instance_visual_scene")).SetAttribute("url", "#" + (id ? *id : std::string()));
    }
}

// `values` holds `count` groups of one float per parameter. Four positions give an array count of
// 12, an accessor count of 4 and a stride of 3.
void ColladaExporter::AddSource(const Element& mesh, const std::string& id, std::span<const float> values, size_t count,
                                std::span<const std::string_view> params) {
    const Element source = Append(mesh, "source");
    At(source).SetAttribute("id", id);
    // The reference is done with before the next Append to the source, which may move this
    // element.
    XmlElement& array = At(Append(source, "float_array"));
    array.SetAttribute("id", id + "-array");
    array.SetAttribute("count", fmt::to_string(values.size()));
    array.text = JoinFloats(values);

    const Element common = Append(source, "technique_common");
    const Element accessor = Append(common, "accessor");
    At(accessor).SetAttribute("source", "#" + id + "-array");
    At(accessor).SetAttribute("count", fmt::to_string(count));
    At(accessor).SetAttribute("stride", fmt::to_string(params.size()));
    for (const std::string_view name : params) {
        XmlElement& param = At(Append(accessor, "param"));
        param.SetAttribute("name", std::string(name));
        param.SetAttribute("type", "float");
    }
}

ColladaExporter::Element ColladaExporter::AddGeometry(std::string_view id, const ColladaMesh& mesh) {
    static constexpr std::array<std::string_view, 3> kXyz = {"X", "Y", "Z"};
    static constexpr std::array<std::string_view, 3> kRgb = {"R", "G", "B"};
    // The id "rock" gives "rock-mesh", which AddNode links to as "#rock-mesh". A node shows this
    // geometry only if it is added with the same id.
    const std::string prefix = fmt::format("{}-mesh", id);

    const Element geometry = Append(geometries, "geometry");
    At(geometry).SetAttribute("id", prefix);
    const Element body = Append(geometry, "mesh");
    if (!mesh.positions.empty()) {
        AddSource(body, prefix + "-positions", Mirrored(mesh.positions), mesh.positions.size(), kXyz);
    }
    if (!mesh.colors.empty()) {
        AddSource(body, prefix + "-colors", ColorValues(mesh.colors), mesh.colors.size(), kRgb);
    }
    if (!mesh.normals.empty()) {
        AddSource(body, prefix + "-normals", Mirrored(mesh.normals), mesh.normals.size(), kXyz);
    }

    // All arrays are inputs of the vertices and share one index list, so colors and normals, where
    // present, need one entry per position in the same order. The conditions below repeat those
    // above, since an input must not name a source that was not written.
    const Element vertices = Append(body, "vertices");
    At(vertices).SetAttribute("id", prefix + "-vertices");
    const auto addInput = [&](std::string_view semantic, std::string_view suffix) {
        XmlElement& input = At(Append(vertices, "input"));
        input.SetAttribute("semantic", std::string(semantic));
        input.SetAttribute("source", fmt::format("#{}{}", prefix, suffix));
    };
    if (!mesh.positions.empty()) {
        addInput("POSITION", "-positions");
    }
    if (!mesh.normals.empty()) {
        addInput("NORMAL", "-normals");
    }
    if (!mesh.colors.empty()) {
        addInput("COLOR", "-colors");
    }

    const Element triangles = Append(body, "triangles");
    // Counts triangles, not indexes: 36 indexes make 12.
    At(triangles).SetAttribute("count", fmt::to_string(mesh.indices.size() / 3));
    XmlElement& input = At(Append(triangles, "input"));
    input.SetAttribute("semantic", "VERTEX");
    input.SetAttribute("source", "#" + prefix + "-vertices");
    input.SetAttribute("offset", "0");
    At(Append(triangles, "p")).text = JoinReversed(mesh.indices);
    return geometry;
}

ColladaExporter::Element ColladaExporter::AddGeometry(std::string_view id, const Mesh& mesh) {
    // Stays empty for a mesh without colors, and then neither a color source nor its input is
    // written.
    std::vector<Color> colors;
    for (const Color32 color : mesh.Colors()) {
        colors.push_back(ToColor(color));
    }
    const std::vector<uint32_t> indices = mesh.AllIndices();
    return AddGeometry(
        id,
        ColladaMesh{.positions = mesh.Positions(), .colors = colors, .normals = mesh.Normals(), .indices = indices});
}

// The matrix is not mirrored here, though the geometry is. MirroredMatrix gives the matrix that
// fits mirrored vertices. The returned path can serve as the parent of further nodes.
ColladaExporter::Element ColladaExporter::AddNode(std::string_view id, std::string_view name, const Matrix4& matrix,
                                                  const Element& parent, bool withGeometry) {
    const Element node = Append(parent, "node");
    At(node).SetAttribute("id", std::string(id));
    At(node).SetAttribute("type", "Node");
    At(node).SetAttribute("name", std::string(name));
    XmlElement& transform = At(Append(node, "matrix"));
    transform.SetAttribute("sid", "matrix");
    transform.text = FormatMatrix(matrix);
    if (withGeometry) {
        // The link is made from the id alone, so the geometry may be added before or after the
        // node.
        At(Append(node, "instance_geometry")).SetAttribute("url", fmt::format("#{}-mesh", id));
    }
    return node;
}

// Without a parent the node goes to the top level of the default scene.
ColladaExporter::Element ColladaExporter::AddGeometryToScene(std::string_view id, std::string_view name,
                                                             const Matrix4& matrix) {
    return AddNode(id, name, matrix, default_scene, true);
}

ColladaExporter::Element ColladaExporter::AddGeometryToScene(std::string_view id, std::string_view name,
                                                             const Matrix4& matrix, const Element& parent) {
    return AddNode(id, name, matrix, parent, true);
}

// An empty node carries a transform but no geometry, and can group the nodes placed below it.
ColladaExporter::Element ColladaExporter::AddEmptyToScene(std::string_view id, std::string_view name,
                                                          const Matrix4& matrix) {
    return AddNode(id, name, matrix, default_scene, false);
}

ColladaExporter::Element ColladaExporter::AddEmptyToScene(std::string_view id, std::string_view name,
                                                          const Matrix4& matrix, const Element& parent) {
    return AddNode(id, name, matrix, parent, false);
}

// Leaves the tree as it is, so more can be added and saved again. The times in "asset" are not
// renewed.
void ColladaExporter::Save() const {
    ReplaceFile(path, WriteXml(mDocument));
}

// UTC, cut to the minute: 12:34:56 is written as 12:34:00.
std::string ColladaExporter::CreationTime() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    return fmt::format("{:%Y-%m-%dT%H:%M}:00", fmt::gmtime(now));
}

// Independent of the locale, so the decimal sign is a point. 0.1 gives "0.1" and 12345678 gives
// "1.234568e+07". With seven digits the longest results fit well within the 32 characters.
std::string ColladaExporter::FormatFloat(float value) {
    std::array<char, 32> text{};
    // Adding zero turns a negative zero, as mirroring gives, into a plain one.
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value + 0.0f, std::chars_format::general,
                                      kSignificantDigits);
    return {text.data(), result.ptr};
}

// With S as the mirroring, a vertex v is written as Sv, and (S M S)(S v) = S(M v), so the placed
// result is the mirror image of the original. In effect the first row and the first column change
// sign except where they cross: a shift of 5 along x becomes -5. This relies on a default Matrix4
// being the identity.
Matrix4 ColladaExporter::MirroredMatrix(const Matrix4& matrix) {
    Matrix4 mirror;
    mirror.columns[0].x = -1;
    return mirror * matrix * mirror;
}

// Row by row, although Matrix4 keeps columns, so a shift along x is the fourth number. Tabs part
// the columns, and each row ends in a line break, the last one included.
std::string ColladaExporter::FormatMatrix(const Matrix4& matrix) {
    std::string text;
    for (int row = 0; row < 4; ++row) {
        const Vector4 values = matrix.Row(row);
        for (int column = 0; column < 4; ++column) {
            text += Text::Fixed(values[column], kMatrixDecimals);
            text += column < 3 ? '\t' : '\n';
        }
    }
    return text;
}

} // namespace Brickvale::Utils
