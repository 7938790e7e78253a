#pragma once

namespace TemplatesDatabase {
class ValuesDictionary;
}

namespace Brickvale {

/// Something above the storage layer that keeps parameters in a world's project information: the terrain's generator.
/// It stores them anew in one nested dictionary, under a key and within the size that
/// `BrickvaleNGProject::kGeneratorParameters` allows for, since a file is read only if it leaves that much room.
class ProjectContributor {
public:
    virtual void Save(TemplatesDatabase::ValuesDictionary& project) const = 0;

protected:
    ~ProjectContributor() = default;
};

} // namespace Brickvale
