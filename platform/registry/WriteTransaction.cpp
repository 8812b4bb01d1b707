/*
 * Brackets writes between BEGIN IMMEDIATE and either commit() or a rollback on destruction.
 */
#include "platform/registry/WriteTransaction.h"

#include "platform/registry/Statement.h"

#include <sqlite3.h>

namespace registry {

WriteTransaction::WriteTransaction(sqlite3* db, const std::filesystem::path& file) : db_(db), file_(file) {
    Statement(db_, file_, "BEGIN IMMEDIATE", RegistryError::Kind::WriteFailed).run();
}

WriteTransaction::~WriteTransaction() {
    // sqlite3_exec reports errors by return code, whereas a Statement could throw out of a
    // destructor.
    if (open_)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void WriteTransaction::commit() {
    Statement(db_, file_, "COMMIT", RegistryError::Kind::WriteFailed).run();
    // Reached only if COMMIT succeeded; otherwise the destructor still rolls back.
    open_ = false;
}

}  // namespace registry
