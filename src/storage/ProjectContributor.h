#pragma once

namespace TemplatesDatabase {
class ValuesDictionary;
}

namespace Brickvale {

/// Something above the storage layer that keeps parameters in a world's project information: the terrain's generator.
class ProjectContributor {
public:
    virtual void Save(TemplatesDatabase::ValuesDictionary& project) const = 0;

protected:
    ~ProjectContributor() = default;
};

} // namespace Brickvale
