// The "plugin" and "template" commands of the velmo application: installing a plug-in library as
// the real host's installation does, in the registry store ($VELMO_REGISTRY or the user's own):
//     velmo plugin register [LIBRARY]   loads the library and lets it register itself
//                                       (DllRegisterServer): its classes, programmatic identifiers
//                                       and type library, with the library's absolute path;
//                                       without LIBRARY the VORN plug-in beside velmo
//                                       (InstallLayout::plugInLibrary)
//     velmo plugin unregister [LIBRARY] the same with DllUnregisterServer
//     velmo plugin list                 the in-process servers the store knows, one a line,
//                                       tab-separated: programmatic identifier ("-" when none),
//                                       class identity, library path ("(missing)" after it when
//                                       the file is gone) and type library description ("-")
//     velmo template install FILE       stores the template data of the VORN plug-in (an XML
//                                       file, UTF-8, or UTF-16 with a byte-order mark) as UTF-8
//                                       text in "Configuration" of the key
//                                       HKEY_LOCAL_MACHINE\Software\Tarvo\velmo\VORN(IN), where
//                                       its catalogue reads it; a file that is not well-formed XML
//                                       or has no TemplateData with entries is refused, and the
//                                       installed data stays; without FILE the shipped
//                                       template-data.xml of the data folder
#pragma once

#include "workbench/services/common/ExitCode.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace workbench {

class PluginCommand {
public:
    static constexpr int success = exit_code::kSuccess;
    static constexpr int failure = exit_code::kFailure; // the library cannot be loaded or refuses, a file or the store fails
    static constexpr int usage = exit_code::kUsage;   // the arguments are wrong

    // `arguments` are those after "plugin". Messages go to `error`.
    static int run(const QStringList& arguments, QTextStream& output, QTextStream& error);
    static QString usageText();

    // `arguments` are those after "template".
    static int runTemplate(const QStringList& arguments, QTextStream& output, QTextStream& error);
    static QString templateUsageText();

    // Where the VORN plug-in reads its template data.
    static constexpr const char* templateKey = "HKEY_LOCAL_MACHINE\\Software\\Tarvo\\velmo\\VORN(IN)";
    static constexpr const char* templateValue = "Configuration";
};

} // namespace workbench
