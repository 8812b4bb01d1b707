// The "catalogue" and "create" commands of the velmo application: the VORN plug-in loaded as the
// host loads it (its registration "velmoVORN.CVORNPlugin" in the registry store, CoCreateInstance
// through the automation runtime, Initialize), then
//     velmo catalogue [--xml]         the plug-in's name, version and identifier, then its
//                                     catalogue as a tree, one entry a line, tab-separated:
//                                     identifier (indented two blanks a level), "sequence" or
//                                     "test", name, expected unit, small and large icon; an icon is
//                                     named by the plug-in's bitmap resource it shows ("-" when the
//                                     plug-in gives none); with --xml the stored form of every
//                                     entry, as the host stores templates, under one "Catalogue"
//                                     element
//     velmo create ID --out FILE [--standards FILE] [--class C] [--applied-part P]
//                                     a new test or sequence from the catalogue entry ID, in the
//                                     host's stored form, written to FILE; each test holds the
//                                     limits that the standards file (default: the installed one,
//                                     as velmo run finds it) gives its family (StandardsLibrary)
//                                     for a device of that class and applied part (DeviceKind);
//                                     one line on standard error names the families whose
//                                     strictest limits were taken for what was not given
//     velmo create inspection [--name TEXT] [--item TEXT ...] --out FILE
//                                     the workbench's own visual inspection and functional check
//                                     (workbench/inspection), its checklist the items given in
//                                     order, else the usual five
// Errors that the plug-in reported while it initialised (a template that its catalogue build
// rejects, say) are told on standard error with their number, source and description; the command
// then fails.
#pragma once

#include "velmoVORN/host/PluginIdentity.h"
#include "workbench/services/common/ExitCode.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace workbench {

class CatalogueCommand {
public:
    static constexpr int success = exit_code::kSuccess;
    static constexpr int failure = exit_code::kFailure; // the plug-in cannot be loaded or reported errors, no such entry, a file fails
    static constexpr int usage = exit_code::kUsage;   // the arguments are wrong

    // The programmatic identifier under which the plug-in is registered.
    static constexpr const char16_t* progId = PROGID_CVORNPlugin;

    // `arguments` are those after "catalogue".
    static int run(const QStringList& arguments, QTextStream& output, QTextStream& error);
    static QString usageText();

    // `arguments` are those after "create".
    static int runCreate(const QStringList& arguments, QTextStream& output, QTextStream& error);
    static QString createUsageText();
};

} // namespace workbench
