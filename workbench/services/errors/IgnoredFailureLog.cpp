/*
 * Connects the automation layer's hook for ignored failures to Qt logging. Between install and
 * remove, a failure passed to the hook becomes a debug message in one logging category, provided
 * that debug output is enabled for it.
 */
#include "workbench/services/errors/IgnoredFailureLog.h"

#include "platform/automation/Errors.h"

#include <QString>

#include <cstdint>

namespace workbench {

namespace {

// The QtInfoMsg threshold leaves debug messages off by default; a logging rule such as
// "velmo.ignored.debug=true" turns them on.
Q_LOGGING_CATEGORY(ignoredFailures, "velmo.ignored", QtInfoMsg)

void logIgnoredFailure(HRESULT hr, const std::source_location& where) noexcept
{
    const QLoggingCategory& category = ignoredFailures();
    if (!category.isDebugEnabled()) return;
    // The message carries the site of the ignore_failure call, not of this function.
    QMessageLogger(where.file_name(), static_cast<int>(where.line()), where.function_name(), category.categoryName())
        .debug("ignored failure 0x%08X at %s:%u", static_cast<unsigned>(static_cast<std::uint32_t>(hr)), where.file_name(),
               static_cast<unsigned>(where.line()));
}

} // namespace

void IgnoredFailureLog::install() noexcept { automation::setIgnoredFailureSink(&logIgnoredFailure); }

void IgnoredFailureLog::remove() noexcept { automation::setIgnoredFailureSink(nullptr); }

const QLoggingCategory& IgnoredFailureLog::category() noexcept { return ignoredFailures(); }

} // namespace workbench
