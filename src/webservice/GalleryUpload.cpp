/*
 * Takes in a world that a player uploads. Upload checks the right, ReadSubmission parses the form
 * and tests its contents, and Store writes them. Parsing, hashing and measuring finish before
 * Store opens its transaction, so the database's write lock is not held meanwhile. A fault in the
 * form is thrown as DataError and becomes a refusal with its text, while a GUID that belongs to
 * another owner is refused by Store.
 */
#include "engine/core/Error.h"
#include "engine/formats/Crypto.h"
#include "engine/formats/Encoding.h"
#include "engine/formats/Guid.h"
#include "engine/formats/Zip.h"
#include "webservice/Accounts.h"
#include "webservice/Database.h"
#include "webservice/Gallery.h"
#include "webservice/Multipart.h"

#include <algorithm>

using namespace Engine;

namespace Brickvale::Web::Gallery {
namespace {

constexpr std::string_view kPackageExtension = ".bvwazip";
constexpr std::string_view kJpegMark = "\xFF\xD8\xFF";
/// With an extension it must still be a file's name.
constexpr size_t kMaxNameBytes = 200;

// The spans own nothing: the bytes they view must live until Store is done.
struct Submission {
    std::string guid;
    std::string name;
    int64_t fileVersion = 0;
    std::string checksum;
    ByteSpan package;
    ByteSpan preview;
};

void Require(bool condition, const char* fault) {
    if (!condition) {
        throw DataError(fault);
    }
}

// An absent field reads as empty and is caught by later checks: a missing version becomes 0, below
// the oldest, and an empty checksum equals no digest.
std::string_view ValueOf(const std::vector<FormField>& form, std::string_view name) {
    const auto field = std::ranges::find(form, name, &FormField::name);
    return field == form.end() ? std::string_view() : field->content;
}

// Both files share one field name and are told apart by extension. The result points into `form`
// and lives no longer.
const FormField& FileOf(const std::vector<FormField>& form, std::string_view extension) {
    const auto file = std::ranges::find_if(form, [&](const FormField& field) {
        return field.name == "uploadedfile[]" && field.fileName.ends_with(extension);
    });
    Require(file != form.end(), "A file is missing");
    return *file;
}

/// Replies have no way to quote a ';', and other players save the world under this name.
std::string WorldNameOf(std::string_view fileName) {
    // Relies on FileOf having matched the extension; cutting more than the name holds would be
    // undefined.
    fileName.remove_suffix(kPackageExtension.size());
    const std::string name = Text::ReplaceAll(Text::Sanitize(fileName), ";", ",");
    const auto isForbidden = [](char32_t character) {
        const bool isControl = character < U' ' || (character >= U'\x7F' && character <= U'\x9F');
        return isControl || character == U'/' || character == U'\\';
    };
    // Tested after the replacement, on the name as it will be stored. A file called just
    // '.bvwazip' leaves an empty name and is refused. The limit counts bytes, while forbidden
    // characters are sought in the decoded text.
    Require(!name.empty() && name != "." && name != ".." && name.size() <= kMaxNameBytes &&
                std::ranges::none_of(Text::Decode(name), isForbidden),
            "The world's name is unusable");
    return name;
}

/// Throws `DataError`.
Submission ReadSubmission(const Request& request) {
    const std::vector<FormField> form = ParseMultipart(request.contentType, request.body);
    const FormField& package = FileOf(form, kPackageExtension);
    const FormField& preview = FileOf(form, ".jpg");
    const std::optional<Guid> guid = Guid::Parse(ValueOf(form, "GUID"));
    const int64_t version = Text::Parse<int64_t>(ValueOf(form, "file_version")).value_or(0);
    Require(guid.has_value(), "The GUID is unusable");
    Require(version >= kOldestFileVersion && version <= kNewestFileVersion, "The file version is unknown");
    Require(package.content.size() <= kMaxPackageSize, "The package is too large");
    Require(preview.content.size() <= kMaxPreviewSize && preview.content.starts_with(kJpegMark),
            "The preview is too large, or no JPEG");

    // The digest computed here is what gets stored, not the sender's spelling of it.
    const std::string checksum = ToHex(Md5(AsBytes(package.content)));
    Require(Text::EqualsIgnoringCase(checksum, ValueOf(form, "chksum")), "The checksum is wrong");
    // Inflated only to be measured, so that concurrent uploads cost no more than their bodies.
    const std::vector<ZipEntrySize> entries = MeasureZip(AsBytes(package.content), kPackageLimits);
    const auto has = [&](std::string_view name) { return std::ranges::count(entries, name, &ZipEntrySize::name) > 0; };
    Require(has("projectstream") && has("datastream"), "The package is incomplete");

    return {.guid = guid->ToString(),
            .name = WorldNameOf(package.fileName),
            .fileVersion = version,
            .checksum = checksum,
            .package = AsBytes(package.content),
            .preview = AsBytes(preview.content)};
}

/// The record and both files go in as one transaction, so a kill leaves all of them or none.
Response Store(Connection& db, const Submission& world, const Caller& caller, int64_t now) {
    const auto size = static_cast<int64_t>(world.package.size());
    Transaction transaction(db);
    // A new GUID inserts a world, private by default. A known one of the same owner is updated in
    // place, so its id, visibility, ratings and downloads stay. A known one of another owner fails
    // the WHERE and changes 0 rows.
    const int stored =
        db.Run("INSERT INTO worlds (guid, owner, name, file_version, size, checksum, changed) VALUES (?1, ?2, ?3, ?4, "
               "?5, ?6, ?7) "
               "ON CONFLICT (guid) DO UPDATE SET (name, file_version, size, checksum, changed) = (?3, ?4, ?5, ?6, ?7) "
               "WHERE owner = ?2",
               world.guid, caller.id, world.name, world.fileVersion, size, world.checksum, now);
    if (stored == 0) {
        return Refusal("ERROR_NOT_OWNER");
    }
    db.Run("INSERT OR REPLACE INTO files (world, preview, package) SELECT id, ?, ? FROM worlds WHERE guid = ?",
           world.preview, world.package, world.guid);
    // The key of `files` is its rowid, so this is the world's id after an update as well; the
    // upsert above sets a last id just when it inserts.
    const int64_t id = db.LastInsertedId();
    transaction.Commit();
    return Success("OK", id, world.guid, size, world.checksum);
}

} // namespace

Response Upload(Connection& db, const Request& request, const Caller& caller) {
    if (!caller.Can("Upload")) {
        return Refusal("ERROR_NOT_PERMITTED");
    }
    try {
        return Store(db, ReadSubmission(request), caller, request.time);
    } catch (const DataError& error) {
        return Refusal("ERROR_BAD_UPLOAD", Text::ReplaceAll(error.what(), ";", ","));
    }
}

} // namespace Brickvale::Web::Gallery
