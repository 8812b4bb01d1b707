/*
 * Runs single SQL statements for the registry store and turns SQLite result codes into
 * RegistryError. A statement is prepared on construction, bound, stepped to its end or row by row
 * with its columns read in between, and finalized on destruction. A failing prepare, bind or step
 * goes through fail() to throwSqliteError, which picks the error kind.
 */
#include "platform/registry/Statement.h"

#include <sqlite3.h>

#include <climits>
#include <string>

namespace registry {

void throwSqliteError(sqlite3* db, int code, const std::filesystem::path& file,
                      std::string_view action, RegistryError::Kind fallback) {
    RegistryError::Kind kind = fallback;
    // The low byte is the primary code, the higher bits its extended detail: 266
    // (SQLITE_IOERR_READ) masks to 10, matches no case and keeps the fallback.
    switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: kind = RegistryError::Kind::Damaged; break;
    case SQLITE_READONLY: kind = RegistryError::Kind::ReadOnly; break;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH: kind = RegistryError::Kind::CannotOpen; break;
    default: break;
    }
    std::string what(action);
    what += " failed: ";
    what += sqlite3_errstr(code);
    what += " [" + std::to_string(code) + "]";
    const char* detail = db != nullptr ? sqlite3_errmsg(db) : nullptr;
    // The connection's message is added only when it says more than the generic text for the code.
    if (detail != nullptr && std::string_view(detail) != sqlite3_errstr(code)) {
        what += " (";
        what += detail;
        what += ')';
    }
    throw RegistryError(kind, file, what);
}

Statement::Statement(sqlite3* db, const std::filesystem::path& file, std::string_view sql,
                     RegistryError::Kind failure)
    : db_(db), file_(file), failure_(failure) {
    // On an error SQLite leaves statement_ null, so nothing leaks although a throwing constructor
    // skips the destructor.
    const int code = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr);
    if (code != SQLITE_OK)
        fail(code, "preparing a statement");
}

Statement::~Statement() { sqlite3_finalize(statement_); }

Statement& Statement::bind(int index, std::string_view bytes) {
    // SQLite takes the length as an int, so a larger size would not survive the cast below.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX))
        throw RegistryError(RegistryError::Kind::WriteFailed, file_, "a text of " +
                            std::to_string(bytes.size()) + " bytes is too long to store");
    // An empty view may carry a null pointer, which SQLite would store as NULL; "" stays a text.
    const char* data = bytes.empty() ? "" : bytes.data();
    // SQLITE_TRANSIENT makes SQLite copy the bytes now, so the caller's buffer may be gone by the
    // first step().
    const int code = sqlite3_bind_blob(statement_, index, data, static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    if (code != SQLITE_OK)
        fail(code, "binding a parameter");
    return *this;
}

Statement& Statement::bind(int index, std::int64_t number) {
    const int code = sqlite3_bind_int64(statement_, index, number);
    if (code != SQLITE_OK)
        fail(code, "binding a parameter");
    return *this;
}

bool Statement::step() {
    const int code = sqlite3_step(statement_);
    if (code == SQLITE_ROW)
        return true;
    if (code == SQLITE_DONE)
        return false;
    fail(code, failure_ == RegistryError::Kind::WriteFailed ? "writing" : "reading");
}

void Statement::run() {
    // Reaching the end lets SQLite finish the statement, which outside a transaction also releases
    // its read lock.
    while (step()) {
    }
}

bool Statement::isNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

bool Statement::isInteger(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_INTEGER;
}

// Copies the bytes, because SQLite's pointer lasts only until the next step or finalize. NULL and
// an empty blob both give "".
std::string Statement::blob(int column) const {
    const void* data = sqlite3_column_blob(statement_, column);
    const int size = sqlite3_column_bytes(statement_, column);
    if (data == nullptr || size <= 0)
        return {};
    return std::string(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(statement_, column); }

// The count belongs to the connection, so read it before another statement changes rows.
int Statement::changes() const { return sqlite3_changes(db_); }

void Statement::fail(int code, std::string_view action) const {
    throwSqliteError(db_, code, file_, action, failure_);
}

}  // namespace registry
