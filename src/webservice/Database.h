#pragma once

#include "engine/core/Bytes.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Brickvale::Web {

/// The result of a query, a row at a time.
class Rows {
public:
    explicit Rows(sqlite3_stmt* statement) : mStatement(statement) {}
    Rows(const Rows&) = delete;
    ~Rows();

    /// Moves to the first or the next row; false at the end.
    bool Next();
    /// Columns count from 0. NULL reads as 0 or as empty.
    int64_t Integer(int column) const;
    /// Of a text or a blob.
    std::string Text(int column) const;

private:
    sqlite3_stmt* mStatement;
};

/// One thread at a time. Failures throw `Engine::SystemError`.
class Connection {
public:
    explicit Connection(const std::filesystem::path& file);
    Connection(const Connection&) = delete;
    ~Connection();

    /// `sql` is prepared once and kept, so it must be one of a fixed few: values go in as its parameters.
    template <class... Values>
    Rows Query(std::string_view sql, const Values&... values) {
        sqlite3_stmt* statement = Prepare(sql);
        [[maybe_unused]] int index = 0;
        (Bind(statement, ++index, values), ...);
        return Rows(statement);
    }

    /// Returns the number of rows that changed.
    template <class... Values>
    int Run(std::string_view sql, const Values&... values) {
        Query(sql, values...).Next();
        return Changes();
    }

    /// Several statements without parameters.
    void RunScript(const char* sql);
    int64_t LastInsertedId() const;

private:
    sqlite3_stmt* Prepare(std::string_view sql);
    static void Bind(sqlite3_stmt* statement, int index, int64_t value);
    static void Bind(sqlite3_stmt* statement, int index, std::string_view text);
    static void Bind(sqlite3_stmt* statement, int index, Engine::ByteSpan blob);
    int Changes() const;

    sqlite3* mHandle = nullptr;
    std::map<std::string, sqlite3_stmt*, std::less<>> mStatements;
};

/// Holds the database's write lock. Without a `Commit`, all is undone.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    Transaction(const Transaction&) = delete;
    ~Transaction();

    /// On return the changes are on the disk.
    void Commit();

private:
    Connection& mConnection;
    bool mCommitted = false;
};

/// The service's one file, with a connection for each thread that is using it. Any thread.
class Database {
public:
    /// Makes the file, readable by its owner only, and its tables if they are missing.
    explicit Database(std::filesystem::path file);

    /// A connection that comes back when it is let go. The database must outlive it.
    std::shared_ptr<Connection> Borrow();

private:
    std::filesystem::path mFile;
    std::mutex mMutex;
    std::vector<std::unique_ptr<Connection>> mIdle;
};

} // namespace Brickvale::Web
