// Where the workbench's programs find their own files. An installed program finds them relative to
// its executable (bin/velmo beside lib/velmo/ and share/velmo/, wherever the tree was unpacked:
// /usr, /opt/velmo, a temporary folder); a program run from the build tree finds the plug-in in
// the build tree's lib/ and the data in the source tree's examples/. An installed program never
// looks into the source tree.
//
// The data folder holds lang/, standards.xml, template-data.xml, sim/ (simulator scenarios) and
// procedures/ (example procedures), laid out alike in share/velmo/ and in examples/.
#pragma once

#include <QString>
#include <QStringView>

namespace workbench {

class InstallLayout {
public:
    // The folder of the running executable; empty when it cannot be told.
    static QString executableFolder();
    // Whether the running executable sits in an installed tree (lib/velmo or share/velmo beside
    // its folder).
    static bool isInstalled();
    // share/velmo of the installed tree, else the source tree's examples/.
    static QString dataFolder();
    // `relative` below the data folder, whether it exists or not.
    static QString dataPath(QStringView relative);
    // The VORN plug-in library: lib/velmo/libvelmoVORN.so of the installed tree, else lib/ of the
    // build tree.
    static QString plugInLibrary();
    // The folder whose bin/ holds the executable (/usr for /usr/bin/velmo).
    static QString prefix();
};

} // namespace workbench
