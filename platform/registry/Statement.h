#pragma once

#include "platform/registry/RegistryError.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace registry {

// Throws the RegistryError that an SQLite result code stands for. `fallback` is the kind used
// when the code says nothing more specific than "this read (or write) failed".
[[noreturn]] void throwSqliteError(sqlite3* db, int code, const std::filesystem::path& file,
                                   std::string_view action, RegistryError::Kind fallback);

// One prepared statement. Every key, name and value reaches SQLite as a bound parameter; the SQL
// text is always a constant. Texts are bound as BLOBs so that every byte, NUL included, survives.
class Statement {
public:
    Statement(sqlite3* db, const std::filesystem::path& file, std::string_view sql,
              RegistryError::Kind failure);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, std::string_view bytes);
    Statement& bind(int index, std::int64_t number);

    // Advances to the next row; false once the statement is done.
    bool step();
    // Runs a statement that returns no rows of interest.
    void run();

    bool isNull(int column) const;
    bool isInteger(int column) const;
    std::string blob(int column) const;
    std::int64_t integer(int column) const;

    // Rows changed by the last completed step of this connection.
    int changes() const;

private:
    [[noreturn]] void fail(int code, std::string_view action) const;

    sqlite3* db_;
    const std::filesystem::path& file_;
    RegistryError::Kind failure_;
    sqlite3_stmt* statement_ = nullptr;
};

}  // namespace registry
