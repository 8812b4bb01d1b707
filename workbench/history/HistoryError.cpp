/*
 * Carries a QString message through std::runtime_error as UTF-8 and back, and throws it with exit
 * code 2 (refuse) or 1 (fail).
 */
#include "workbench/history/HistoryError.h"

namespace workbench::history {

HistoryError::HistoryError(const QString& message, int code) : std::runtime_error(message.toStdString()), m_code(code) {}

QString HistoryError::message() const { return QString::fromUtf8(what()); }

void refuse(const QString& message) { throw HistoryError(message, HistoryError::kUsage); }

void fail(const QString& message) { throw HistoryError(message, HistoryError::kFailure); }

} // namespace workbench::history
