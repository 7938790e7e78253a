/*
 * Reads the input both as a current project file and as a first edition. A valid current project
 * must survive saving and rereading, even with the generator's parameters filled up, while a first
 * edition is loaded and then converted.
 */
#include "engine/core/Log.h"
#include "engine/formats/MemoryStream.h"
#include "storage/BrickvaleNGProject.h"
#include "storage/Project.h"

using namespace Engine;
using namespace Brickvale;

namespace {

// Writes as many parameters as the first entry of `kGeneratorParameters` allows, named p0, p1 and
// so on. An allowance of 3 would give p0 to p2.
class LargestGenerator final : public ProjectContributor {
public:
    void Save(TemplatesDatabase::ValuesDictionary& project) const override {
        auto& parameters = project.AddDictionary(BrickvaleNGProject::kGeneratorParameters[0].first);
        for (size_t key = 0; key < BrickvaleNGProject::kGeneratorParameters[0].second; ++key) {
            parameters.SetValue("p" + std::to_string(key), 1);
        }
    }
};

const LargestGenerator kGenerator;

/// Whatever we accept from a host or the gallery must survive being saved.
void ReadAndSave(ByteSpan document) {
    MemoryStream input(document);
    BrickvaleNGProject project;
    project.Read(input);
    if (!project.IsValid()) {
        return;
    }

    // The generator's parameters take all the room that a file leaves for them.
    MemoryStream saved;
    project.Save(saved, &kGenerator);
    saved.SetPosition(0);
    BrickvaleNGProject reread;
    reread.Read(saved);
    // Values and players are compared by number only, the two identifiers by content.
    BV_ASSERT(reread.IsValid() && reread.vd.TotalCount() == project.vd.TotalCount());
    BV_ASSERT(reread.currentGUID == project.currentGUID && reread.creatorUUID == project.creatorUUID);
    BV_ASSERT(reread.playerData.Count() == project.playerData.Count());
}

void ReadAsFirstEdition(ByteSpan document) {
    MemoryStream input(document);
    // Stands outside the `try`, so loading must cope with any input, while converting may refuse
    // it.
    Brickvale::Project().LoadFromStream(input);
    // Loading has moved the position, and the conversion must read from the start.
    input.SetPosition(0);
    try {
        MemoryStream converted;
        BrickvaleNGProject::Convert(input, converted, true);
    } catch (const DataError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Log::SetHandler([](Log::Level, std::string_view) {});
    ReadAndSave({data, size});
    ReadAsFirstEdition({data, size});
    return 0;
}
