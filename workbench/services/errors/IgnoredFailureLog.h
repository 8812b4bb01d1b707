// Failures passed over by ignore_failure, made visible: each one a debug message of the logging
// category "velmo.ignored", with the code and the site of the call (file, line and function), so
// QT_LOGGING_RULES="velmo.ignored=true" shows them. The category is off by default; then an ignored
// failure costs one check of the category.
#pragma once

#include <QLoggingCategory>

namespace workbench {

class IgnoredFailureLog {
public:
    // Routes the ignored failures of this process (the workbench's and the plug-in's) to the
    // category; remove() stops that.
    static void install() noexcept;
    static void remove() noexcept;

    static const QLoggingCategory& category() noexcept;
};

} // namespace workbench
