// The "registry" command of the velmo application, over the registry store ($VELMO_REGISTRY or
// the user's own store):
//     velmo registry list KEY                       subkeys ("Name\"), then values, one a line:
//                                                   name, type ("text" or "dword") and value,
//                                                   separated by tabs; control characters and "\"
//                                                   in names and texts shown as escapes; the
//                                                   unnamed value as "(default)"
//     velmo registry get KEY [NAME]                 the value as it is (a dword in decimal); no
//                                                   NAME: the key's unnamed value
//     velmo registry set KEY NAME --text T | --dword N
//                                                   N: -2147483648 .. 2147483647, or 0x0 ..
//                                                   0xFFFFFFFF stored as the same 32 bits
//     velmo registry delete KEY [NAME]              the value, or without NAME the key with all
//                                                   its subkeys and values
// KEY is written with its root: HKEY_LOCAL_MACHINE\Software\... (or HKLM, HKCU, HKCR).
#pragma once

#include "workbench/services/common/ExitCode.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace workbench {

class RegistryCommand {
public:
    static constexpr int success = exit_code::kSuccess;
    static constexpr int failure = exit_code::kFailure; // no such key or value, or the store failed
    static constexpr int usage = exit_code::kUsage;   // the arguments are wrong

    // `arguments` are those after "registry". Messages go to `error`.
    static int run(const QStringList& arguments, QTextStream& output, QTextStream& error);

    static QString usageText();
};

} // namespace workbench
