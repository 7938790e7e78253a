/*
 * Keeps the service's SQLite file and lends out connections to it. Opening it creates the file if
 * need be and runs the schema script; a thread then borrows a connection, which returns to an idle
 * list when its last pointer goes. Prepared statements are cached by SQL text in their connection,
 * and a Rows object uses one until its end resets it. So two live results of the same text on one
 * connection would disturb each other. Writes that belong together go in a Transaction, which
 * rolls back unless committed.
 */
#include "webservice/Database.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/formats/Files.h"

#include <sqlite3.h>

using namespace Engine;

namespace Brickvale::Web {
namespace {

constexpr int kLockPatienceMilliseconds = 30'000;

// Times are seconds since 1970. Ids are never used twice, since world files and old pages still name them.
// Each index of `worlds` answers one order of the gallery without touching the table.
constexpr const char* kSchema = R"(
PRAGMA journal_mode = WAL;

CREATE TABLE IF NOT EXISTS accounts (
    id            INTEGER PRIMARY KEY AUTOINCREMENT,
    email         TEXT NOT NULL UNIQUE,
    name          TEXT UNIQUE COLLATE NOCASE,
    platform_id   TEXT NOT NULL,
    password_hash TEXT NOT NULL,
    rights        TEXT NOT NULL DEFAULT 'ListGlobal,Download,Upload,Visibility,Rate');

CREATE TABLE IF NOT EXISTS codes (
    email  TEXT PRIMARY KEY,
    digest TEXT NOT NULL UNIQUE,
    sent   INTEGER NOT NULL);

CREATE TABLE IF NOT EXISTS sessions (
    digest  TEXT PRIMARY KEY,
    account INTEGER NOT NULL REFERENCES accounts ON DELETE CASCADE,
    started INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS sessions_by_account ON sessions (account);

CREATE TABLE IF NOT EXISTS worlds (
    id           INTEGER PRIMARY KEY AUTOINCREMENT,
    guid         TEXT NOT NULL UNIQUE,
    owner        INTEGER NOT NULL REFERENCES accounts ON DELETE CASCADE,
    name         TEXT NOT NULL,
    file_version INTEGER NOT NULL,
    size         INTEGER NOT NULL,
    checksum     TEXT NOT NULL,
    changed      INTEGER NOT NULL,
    visibility   INTEGER NOT NULL DEFAULT 1,
    downloads    INTEGER NOT NULL DEFAULT 0,
    rating_count INTEGER NOT NULL DEFAULT 0,
    rating       REAL NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS worlds_by_owner ON worlds (owner);
CREATE INDEX IF NOT EXISTS worlds_by_age ON worlds (visibility, id, file_version);
CREATE INDEX IF NOT EXISTS worlds_by_downloads ON worlds (visibility, downloads, id, file_version);
CREATE INDEX IF NOT EXISTS worlds_by_rating ON worlds (visibility, rating, id, file_version);
CREATE INDEX IF NOT EXISTS worlds_by_change ON worlds (visibility, changed, id, file_version);

CREATE TABLE IF NOT EXISTS files (
    world   INTEGER PRIMARY KEY REFERENCES worlds ON DELETE CASCADE,
    preview BLOB NOT NULL,
    package BLOB NOT NULL);

CREATE TABLE IF NOT EXISTS ratings (
    world   INTEGER NOT NULL REFERENCES worlds ON DELETE CASCADE,
    account INTEGER NOT NULL REFERENCES accounts ON DELETE CASCADE,
    stars   INTEGER NOT NULL,
    PRIMARY KEY (world, account)) WITHOUT ROWID;

-- Who has been counted in a world's downloads.
CREATE TABLE IF NOT EXISTS downloads (
    world   INTEGER NOT NULL REFERENCES worlds ON DELETE CASCADE,
    account INTEGER NOT NULL REFERENCES accounts ON DELETE CASCADE,
    PRIMARY KEY (world, account)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS downloads_by_account ON downloads (account);
)";

void Check(int result) {
    if (result != SQLITE_OK && result != SQLITE_ROW && result != SQLITE_DONE) {
        throw SystemError(fmt::format("The database failed: {}", sqlite3_errstr(result)));
    }
}

/// An empty view may point nowhere, which would be stored as NULL.
const char* DataOf(std::string_view text) {
    return text.empty() ? "" : text.data();
}

} // namespace

Rows::~Rows() {
    // The reset ends the statement's read and readies the cached statement for its next Query.
    // Bindings are cleared separately, since a reset keeps them and a bound package would stay in
    // memory.
    sqlite3_reset(mStatement);
    sqlite3_clear_bindings(mStatement);
}

bool Rows::Next() {
    const int result = sqlite3_step(mStatement);
    Check(result);
    return result == SQLITE_ROW;
}

int64_t Rows::Integer(int column) const {
    return sqlite3_column_int64(mStatement, column);
}

std::string Rows::Text(int column) const {
    // SQLite converts a number to text here, which the gallery's List relies on. The size is asked
    // for after the blob, so that it is the size of the converted value.
    const auto* data = static_cast<const char*>(sqlite3_column_blob(mStatement, column));
    return data ? std::string(data, static_cast<size_t>(sqlite3_column_bytes(mStatement, column))) : std::string();
}

Connection::Connection(const std::filesystem::path& file) {
    try {
        // Without the create flag a missing file is an error, so Database makes it first. NOMUTEX
        // drops SQLite's own locking of the connection; Borrow makes up for it by lending each one
        // to a single holder.
        Check(sqlite3_open_v2(file.c_str(), &mHandle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr));
        sqlite3_busy_timeout(mHandle, kLockPatienceMilliseconds);
        // Foreign keys are set per connection and are normally off; without them the ON DELETE
        // CASCADE clauses would do nothing. The negative cache size counts KiB, about 16 MB for
        // each connection.
        RunScript("PRAGMA foreign_keys = ON; PRAGMA synchronous = FULL; PRAGMA cache_size = -16000");
    } catch (const SystemError&) {
        // A failed open can still leave a handle, and the destructor does not run when the
        // constructor throws.
        sqlite3_close(mHandle);
        throw;
    }
}

Connection::~Connection() {
    // Statements go first, because sqlite3_close refuses a handle that still has some.
    for (const auto& [sql, statement] : mStatements) {
        sqlite3_finalize(statement);
    }
    sqlite3_close(mHandle);
}

void Connection::RunScript(const char* sql) {
    Check(sqlite3_exec(mHandle, sql, nullptr, nullptr, nullptr));
}

int64_t Connection::LastInsertedId() const {
    return sqlite3_last_insert_rowid(mHandle);
}

sqlite3_stmt* Connection::Prepare(std::string_view sql) {
    if (const auto found = mStatements.find(sql); found != mStatements.end()) {
        return found->second;
    }
    sqlite3_stmt* statement = nullptr;
    Check(sqlite3_prepare_v2(mHandle, sql.data(), static_cast<int>(sql.size()), &statement, nullptr));
    // The key is a copy of the SQL, so a caller may pass a temporary string.
    mStatements.emplace(sql, statement);
    return statement;
}

void Connection::Bind(sqlite3_stmt* statement, int index, int64_t value) {
    Check(sqlite3_bind_int64(statement, index, value));
}

void Connection::Bind(sqlite3_stmt* statement, int index, std::string_view text) {
    // TRANSIENT makes SQLite copy the text, since the argument may be a temporary that is gone
    // before the rows are read.
    Check(sqlite3_bind_text64(statement, index, DataOf(text), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

void Connection::Bind(sqlite3_stmt* statement, int index, ByteSpan blob) {
    Check(sqlite3_bind_blob64(statement, index, DataOf(AsText(blob)), blob.size(), SQLITE_TRANSIENT));
}

int Connection::Changes() const {
    return sqlite3_changes(mHandle);
}

Transaction::Transaction(Connection& connection) : mConnection(connection) {
    // IMMEDIATE takes the write lock before the first read, so what a transaction checks still
    // holds when it writes. The busy timeout bounds the wait for another writer.
    mConnection.Run("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
    if (!mCommitted) {
        Guarded("Rollback", [this] { mConnection.Run("ROLLBACK"); });
    }
}

void Transaction::Commit() {
    mConnection.Run("COMMIT");
    // Set after COMMIT has succeeded; if that throws, the destructor still rolls back.
    mCommitted = true;
}

Database::Database(std::filesystem::path file) : mFile(std::move(file)) {
    if (!std::filesystem::exists(mFile)) {
        ReplaceFile(mFile, {}, kOwnerOnly);
    }
    Borrow()->RunScript(kSchema);
}

std::shared_ptr<Connection> Database::Borrow() {
    const auto giveBack = [this](Connection* connection) {
        const std::scoped_lock lock(mMutex);
        mIdle.emplace_back(connection);
    };
    const std::scoped_lock lock(mMutex);
    if (mIdle.empty()) {
        // The list is empty when no open connection is free, so their number grows to the most
        // that were in use at once.
        mIdle.push_back(std::make_unique<Connection>(mFile));
    }
    Connection* connection = mIdle.back().release();
    mIdle.pop_back();
    return {connection, giveBack};
}

} // namespace Brickvale::Web
