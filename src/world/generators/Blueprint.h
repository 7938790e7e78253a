#pragma once

#include "engine/core/Bytes.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {
class Image;
class Node;
class Stream;
} // namespace Engine

namespace Brickvale {

class Materials;

/// A stored structure of blocks, such as a tree.
class Blueprint {
public:
    struct Cell {
        Engine::Vector3 position;
        /// With its ink.
        uint32_t value = 0;

        bool operator==(const Cell&) const = default;
    };

    std::string name = "Unnamed";
    /// After `Load`, anything but 0 means that nothing was loaded.
    uint8_t version = 0;
    /// In the order of pasting.
    std::vector<Cell> data;
    /// Added to every position when pasting.
    Engine::Vector3 offset;
    /// An encoded preview picture, or nothing.
    Engine::Bytes imgData;
    /// The file that the editor read it from.
    std::string assignedFile;

    /// Reads one record (docs/formats.md). Throws `DataError`; an unknown version is only logged.
    void Load(Engine::Stream& stream);
    void Save(Engine::Stream& stream) const;

    /// A new node at the scene's root with one block object for each cell. `offset` is not applied.
    Engine::Node& GetPreview(const Materials& materials, Engine::Quaternion rotation = {}) const;

    /// The structure from above one corner, 256 pixels square, on a transparent background.
    Engine::Image GetPreviewTexture(const Materials& materials) const;
};

} // namespace Brickvale
