#pragma once

#include <filesystem>

struct sqlite3;

namespace registry {

// BEGIN IMMEDIATE takes the write lock up front, so that a second process waits in the busy
// handler instead of failing half-way through a read-then-write transaction. Rolls back unless
// committed.
class WriteTransaction {
public:
    WriteTransaction(sqlite3* db, const std::filesystem::path& file);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    void commit();

private:
    sqlite3* db_;
    const std::filesystem::path& file_;
    bool open_ = true;
};

}  // namespace registry
