// The one failure of the results history: the database cannot be opened or written, an address or
// a device field is refused, a file cannot be read. `code` is the exit code a command ends with
// (1 a failure, 2 wrong usage or refused input); the message names the thing and the cause.
#pragma once

#include <QString>

#include <stdexcept>

namespace workbench::history {

class HistoryError : public std::runtime_error {
public:
    static constexpr int kFailure = 1;
    static constexpr int kUsage = 2;

    explicit HistoryError(const QString& message, int code = kFailure);
    QString message() const;
    int code() const { return m_code; }

private:
    int m_code;
};

[[noreturn]] void refuse(const QString& message);
[[noreturn]] void fail(const QString& message);

} // namespace workbench::history
