/*
 * Answers the gallery's requests to list, fetch, delete, publish and rate worlds with SQL on the
 * connection it is given. Access depends partly on the caller's rights and partly on the SQL,
 * where owner and visibility are conditions, so a forbidden world looks like a missing one.
 * Download counts and rating averages are stored in the world's row and change in the same
 * transaction as the rows they come from. Packages also draw on a process-wide budget of bytes,
 * given back once the reply is gone.
 */
#include "webservice/Gallery.h"

#include "webservice/Accounts.h"
#include "webservice/Database.h"

#include <algorithm>
#include <atomic>

using namespace Engine;

namespace Brickvale::Web::Gallery {
namespace {

// The numbers are stored in the database, and the SQL texts below spell out 0 for public.
enum Visibility : int64_t { kPublic = 0, kPrivate = 1 };
enum SearchMode : int64_t { kSearchOwn = 0, kSearchAll = 1, kSearchId = 2 };

constexpr int64_t kMaxPageSize = 100;
constexpr int64_t kMaxStars = 5;
// Must equal the number of columns that kPageQuery selects, as List reads them by position.
constexpr int kRecordFields = 15;
/// A package is held in memory from its reading until it has been sent, so that all of them together take at most
/// this, however slowly they are read.
constexpr size_t kSendingBudget = size_t{128} << 20;

std::atomic<size_t> gSendingBytes = 0;

/// Its bytes of the sending budget, for as long as it lives.
class SendingShare {
public:
    /// Null when the budget lacks them.
    static std::shared_ptr<const SendingShare> Take(size_t size) {
        // Adding first and testing after lets threads compete without a lock. With 100 MiB taken,
        // a package of 40 MiB makes 140, over the 128, so its bytes are given back.
        if (gSendingBytes.fetch_add(size) + size > kSendingBudget) {
            gSendingBytes -= size;
            return nullptr;
        }
        return std::make_shared<const SendingShare>(size);
    }

    // Expects that Take has already counted the bytes; it is public because make_shared needs it.
    explicit SendingShare(size_t size) : mSize(size) {}
    SendingShare(const SendingShare&) = delete;
    ~SendingShare() { gSendingBytes -= mSize; }

private:
    size_t mSize;
};

/// ?1 is the caller, ?2 the newest file version that they can read, ?3 a world's id. The inner query skips the pages
/// before this one on an index alone.
constexpr const char* kPageQuery = R"(
    SELECT w.id, owner, w.name, size, checksum, visibility, rating_count, round(rating, 2),
           round(rating * rating_count), downloads, guid, file_version, a.name, changed,
           ifnull((SELECT stars FROM ratings WHERE world = w.id AND account = ?1), 0)
    FROM (SELECT id AS found FROM worlds WHERE {0} {2} ORDER BY {1} id DESC LIMIT ?4 OFFSET ?5)
    CROSS JOIN worlds w ON w.id = found CROSS JOIN accounts a ON a.id = owner
    ORDER BY {1} w.id DESC)";

/// Null for an unknown mode.
const char* FilterOf(int64_t searchMode) {
    switch (searchMode) {
    case kSearchOwn:
        return "owner = ?1";
    case kSearchAll:
        return "visibility = 0";
    case kSearchId:
        return "id = ?3 AND (visibility = 0 OR owner = ?1)";
    default:
        return nullptr;
    }
}

/// Among equals, and without a known key, the newest come first.
const char* OrderOf(std::string_view sortKey) {
    // The comma at the end joins the fragment to the id that follows in kPageQuery. The key itself
    // never enters the SQL, which keeps the cached statements few: three filters, four orders and
    // two version tests make 24 texts at most.
    if (sortKey == "MostDownloaded") {
        return "downloads DESC,";
    }
    if (sortKey == "BestRated") {
        return "rating DESC,";
    }
    return sortKey == "LastUpdated" ? "changed DESC," : "";
}

int64_t WorldOf(const Request& request) {
    // Ids start at 1, so -1 for a missing or unreadable id matches no world.
    return request.Number("file_id").value_or(-1);
}

Response GetPreview(Connection& db, const Request& request, const Caller& caller) {
    // The first condition lets the index on guid find the row; the second makes sure that the rest
    // of the name is exactly '.jpg'.
    Rows row = db.Query("SELECT preview FROM worlds JOIN files ON world = id "
                        "WHERE guid = substr(?1, 1, 36) AND guid || '.jpg' = ?1 AND owner = ?2 "
                        "AND (visibility = 0 OR owner = ?3)",
                        Text::ToLower(request.Value("f")), request.Number("owner_id").value_or(-1), caller.id);
    return row.Next() ? Response{.body = row.Text(0), .contentType = "image/jpeg"} : Response{Status::NotFound};
}

Response GetPackage(Connection& db, const Request& request, const Caller& caller) {
    constexpr const char* kVisible =
        "FROM worlds JOIN files ON world = id WHERE id = ?1 AND ((visibility = 0 AND ?2) OR owner = ?3)";
    const auto select = [&](std::string_view what) {
        return db.Query(fmt::format("SELECT {} {}", what, kVisible), WorldOf(request), caller.Can("Download"),
                        caller.id);
    };
    Rows size = select("length(package)");
    if (!size.Next()) {
        return {Status::NotFound};
    }
    std::shared_ptr<const SendingShare> share = SendingShare::Take(static_cast<size_t>(size.Integer(0)));
    if (!share) {
        return {Status::Busy};
    }
    // The rows of `size` are still open and hold their read transaction, so this query sees the
    // same state and the package has the length that was reserved.
    Rows row = select("package");
    return row.Next() ? Response{.body = row.Text(0), .contentType = "application/zip", .hold = std::move(share)}
                      : Response{Status::NotFound};
}

/// Once for each account, so that fetching again buys no place in the order.
void CountDownload(Connection& db, int64_t world, const Caller& caller) {
    Transaction transaction(db);
    // A repeat hits the primary key and is ignored, and the owner's own download selects no row;
    // both change 0 rows and leave the counter alone.
    if (db.Run(
            "INSERT OR IGNORE INTO downloads (world, account) SELECT id, ?2 FROM worlds WHERE id = ?1 AND owner != ?2",
            world, caller.id) > 0) {
        db.Run("UPDATE worlds SET downloads = downloads + 1 WHERE id = ?", world);
    }
    transaction.Commit();
}

} // namespace

Response List(Connection& db, const Request& request, const Caller& caller) {
    const int64_t mode = request.Number("searchmode").value_or(-1);
    const int64_t version = request.Number("fileversion").value_or(0);
    const int64_t start = mode == kSearchId ? 0 : request.Number("startindex").value_or(-1);
    const int64_t end = mode == kSearchId ? 1 : request.Number("endindex").value_or(-1);
    // An empty range is allowed and lists nothing. From 200 to 450 gives LIMIT 100 and OFFSET 200,
    // as a page is cut to kMaxPageSize.
    if (!FilterOf(mode) || start < 0 || end < start) {
        return Refusal("ERROR_BAD_REQUEST", 0);
    }
    if (mode != kSearchOwn && !caller.Can("ListGlobal")) {
        return Refusal("ERROR_NOT_PERMITTED", 0);
    }

    // Testing the version of each world that is skipped would take longer than all the rest.
    const char* readable = version < kNewestFileVersion ? "AND file_version <= ?2" : "";
    // Some texts lack ?2 or ?3, yet both can be bound, since ?4 and ?5 always occur and SQLite
    // numbers the parameters up to the highest.
    Rows rows = db.Query(fmt::format(kPageQuery, FilterOf(mode), OrderOf(request.Value("sort")), readable), caller.id,
                         version, WorldOf(request), std::min(end - start, kMaxPageSize), start);
    std::string records;
    int count = 0;
    for (; rows.Next(); ++count) {
        for (int field = 0; field < kRecordFields; ++field) {
            records += ';' + rows.Text(field);
        }
    }
    return {.body = JoinFields(0, "OK", count) + records};
}

Response GetFile(Connection& db, const Request& request, const Caller& caller) {
    if (!request.query.contains("file_id")) {
        return GetPreview(db, request, caller);
    }
    Response response = GetPackage(db, request, caller);
    if (response.status == Status::Ok && caller.IsLoggedIn()) {
        CountDownload(db, WorldOf(request), caller);
    }
    return response;
}

Response Delete(Connection& db, const Request& request, const Caller& caller) {
    // The world's files, ratings and download marks go with it by ON DELETE CASCADE.
    const bool deleted = db.Run("DELETE FROM worlds WHERE id = ? AND owner = ?", WorldOf(request), caller.id) > 0;
    return deleted ? Success("OK") : Refusal("ERROR_NOT_PERMITTED");
}

Response SetVisibility(Connection& db, const Request& request, const Caller& caller) {
    const int64_t wanted = request.Number("visibility").value_or(-1);
    // Tested from left to right, so the update runs just for a valid value and a permitted caller.
    // Setting the value that is already there still counts as a changed row and succeeds.
    const bool changed =
        (wanted == kPublic || wanted == kPrivate) && caller.Can("Visibility") &&
        db.Run("UPDATE worlds SET visibility = ? WHERE id = ? AND owner = ?", wanted, WorldOf(request), caller.id) > 0;
    return changed ? Success("OK", wanted) : Refusal("ERROR_NOT_PERMITTED", -1);
}

Response SetRating(Connection& db, const Request& request, const Caller& caller) {
    const int64_t world = WorldOf(request);
    const int64_t stars = request.Number("rating").value_or(-1);
    const Response refusal = Refusal(0, 0, "ERROR_NOT_PERMITTED");
    if (stars < 0 || stars > kMaxStars || !caller.Can("Rate")) {
        return refusal;
    }

    Transaction transaction(db);
    // Checked under the write lock, so the world cannot be hidden or deleted before the rating is
    // stored.
    if (!db.Query("SELECT 1 FROM worlds WHERE id = ? AND visibility = 0 AND owner != ?", world, caller.id).Next()) {
        return refusal;
    }
    db.Run("DELETE FROM ratings WHERE world = ? AND account = ?", world, caller.id);
    // Zero stars withdraw the caller's rating, which the line above has already done.
    if (stars > 0) {
        db.Run("INSERT INTO ratings (world, account, stars) VALUES (?, ?, ?)", world, caller.id, stars);
    }
    // Recomputed from the ratings rather than adjusted, so no rounding error builds up. Stars 5, 4
    // and 4 give a count of 3 and 4.333, which List shows as 4.33 with a sum of 13. Without
    // ratings avg is NULL, which the column does not take.
    db.Run("UPDATE worlds SET (rating_count, rating) = "
           "(SELECT count(*), ifnull(avg(stars), 0) FROM ratings WHERE world = ?1) WHERE id = ?1",
           world);
    transaction.Commit();

    Rows totals = db.Query("SELECT rating_count, round(rating, 2) FROM worlds WHERE id = ?", world);
    return totals.Next() ? Success(totals.Integer(0), totals.Text(1), stars) : refusal;
}

} // namespace Brickvale::Web::Gallery
