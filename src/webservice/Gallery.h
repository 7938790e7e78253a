#pragma once

#include "engine/formats/Zip.h"
#include "webservice/Messages.h"

namespace Brickvale::Web {
class Connection;
struct Caller;
} // namespace Brickvale::Web

/// The endpoints of the world gallery (docs/web-service.md). They act for the caller, whichever account the request
/// names, and treat another's private world as one that does not exist. Any thread.
namespace Brickvale::Web::Gallery {

inline constexpr int64_t kOldestFileVersion = 2;
inline constexpr int64_t kNewestFileVersion = 3;
inline constexpr size_t kMaxPackageSize = size_t{64} << 20;
inline constexpr size_t kMaxPreviewSize = size_t{2} << 20;
/// What a package may inflate to; the game refuses a download beyond the same. A world's terrain is chunk records
/// that are deflated already, so an honest package barely grows.
inline constexpr Engine::ZipLimits kPackageLimits{
    .maxTotalSize = size_t{128} << 20, .maxRatio = 100, .freeSize = size_t{16} << 20};

Response List(Connection& db, const Request& request, const Caller& caller);
/// A package or a preview.
Response GetFile(Connection& db, const Request& request, const Caller& caller);
Response Upload(Connection& db, const Request& request, const Caller& caller);
Response Delete(Connection& db, const Request& request, const Caller& caller);
Response SetVisibility(Connection& db, const Request& request, const Caller& caller);
Response SetRating(Connection& db, const Request& request, const Caller& caller);

} // namespace Brickvale::Web::Gallery
