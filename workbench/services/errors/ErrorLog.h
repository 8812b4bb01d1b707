// The host's error log: one line per reported error on standard error and in the log file of the
// application.
//
// The log file is $VELMO_LOG, else $XDG_STATE_HOME/velmo/velmo.log (an absolute XDG_STATE_HOME
// only), else ~/.local/state/velmo/velmo.log (an absolute HOME only; without one there is no log
// file, standard error only). Each line is appended on its own (open, append,
// close), so several processes can share the file and no lock is ever held. Writing never blocks
// and never fails the caller: a log that cannot be written is skipped, and standard error is
// skipped when it would block.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace workbench {

class ErrorLog {
public:
    // Empty when there is no log file.
    static std::filesystem::path filePath();

    // Writes one line (control characters in it, C0, DEL and C1, are shown as escapes such as
    // "\x1B", so that a line stays one line and cannot command the terminal) with a time stamp
    // and the process id in front.
    static void append(std::string_view message);
    // The same line in the log file only, for a message that the application shows otherwise.
    static void appendToFile(std::string_view message);

    // The line as written, without the time stamp.
    static std::string escaped(std::string_view message);
};

} // namespace workbench
