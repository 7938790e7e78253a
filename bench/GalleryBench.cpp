/*
 * Measures how fast one page of a large gallery is listed, at three depths of the order by
 * downloads. The database is filled by a script in a temporary folder and then only read, and the
 * downloads are chosen so that the right answer for any start can be computed and checked in each
 * iteration.
 */
#include "engine/formats/Guid.h"
#include "webservice/Accounts.h"
#include "webservice/Database.h"
#include "webservice/Gallery.h"

#include <benchmark/benchmark.h>

using namespace Brickvale::Web;
using namespace Engine;

namespace {

constexpr int kWorlds = 100'000;
constexpr int kPageSize = 6;

/// 100,000 public worlds of 1,000 owners, whose downloads are the numbers below 100,000 in a shuffled order.
class LargeGallery {
public:
    LargeGallery() {
        // 7919 shares no factor with 100,000, so i * 7919 % 100000 takes each value from 0 to
        // 99,999 exactly once: world 1 has 7,919 downloads, world 100,000 has none. With no ties,
        // the order is fully determined. A single transaction spares a commit for each row.
        db->RunScript(R"(
            BEGIN;
            WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000)
            INSERT INTO accounts (email, name, platform_id, password_hash) SELECT i, 'Builder ' || i, i, '' FROM n;
            WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000)
            INSERT INTO worlds (guid, owner, name, file_version, size, checksum, changed, visibility, downloads)
            SELECT hex(randomblob(18)), 1 + i % 1000, 'World ' || i, 3, i, hex(randomblob(16)), i, 0, i * 7919 % 100000
            FROM n;
            COMMIT)");
    }

    ~LargeGallery() { std::filesystem::remove_all(folder); }

    std::filesystem::path folder = std::filesystem::temp_directory_path() / ("brickvale-" + Guid::Random().ToString());
    Database database{folder / "gallery.db"};
    std::shared_ptr<Connection> db = database.Borrow();
};

/// A page in the order of downloads: the first, one in the middle and the last.
void GalleryList100k(benchmark::State& state) {
    constexpr size_t kDownloadsOfFirstWorld = 12;
    // Static, so the costly filling happens once, outside the timed loop, and serves all three
    // start positions.
    static LargeGallery gallery;
    const int64_t start = state.range(0);
    const Request request{.query = {{"searchmode", "1"},
                                    {"fileversion", "3"},
                                    {"sort", "MostDownloaded"},
                                    {"startindex", std::to_string(start)},
                                    {"endindex", std::to_string(start + kPageSize)}}};
    for (auto _ : state) {
        const std::vector<std::string> fields = Text::Split(Gallery::List(*gallery.db, request, {}).body, ';');
        // The most downloaded world comes first, so the page from start opens with 99,999 - start
        // downloads: 99,999 for the first page, 49,999 for the middle one and 5 for the last.
        if (fields.at(2) != std::to_string(kPageSize) ||
            fields.at(kDownloadsOfFirstWorld) != std::to_string(kWorlds - 1 - start)) {
            state.SkipWithError("the page is wrong");
        }
    }
}
BENCHMARK(GalleryList100k)->Arg(0)->Arg(kWorlds / 2)->Arg(kWorlds - kPageSize)->Unit(benchmark::kMillisecond);

} // namespace
