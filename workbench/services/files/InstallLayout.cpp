/*
 * Derives paths from the folder of the running executable, except the source tree's data folder,
 * which is fixed at compile time. isInstalled() decides between the installed and the build
 * layout, and the other lookups build on it. Nothing is cached: each call looks at the file system
 * again.
 */
#include "workbench/services/files/InstallLayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace workbench {

namespace {

// The installed tree as cmake/Install.cmake lays it out, relative to bin/.
constexpr char kInstalledLibraries[] = "../lib/velmo";
constexpr char kInstalledData[] = "../share/velmo";
// The build tree puts every library into lib/ beside bin/.
constexpr char kBuildLibraries[] = "../lib";
constexpr char kPlugInFile[] = "libvelmoVORN.so";

QString besideExecutable(const char* relative)
{
    const QString folder = InstallLayout::executableFolder();
    if (folder.isEmpty()) return {};
    // With the executable in /usr/bin, "../lib/velmo" becomes /usr/lib/velmo. cleanPath() works on
    // the text alone and follows no links.
    return QDir::cleanPath(QDir(folder).filePath(QString::fromLatin1(relative)));
}

bool isFolder(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

} // namespace

QString InstallLayout::executableFolder()
{
    // applicationDirPath() needs a QCoreApplication; before there is one, the link in /proc names
    // the executable.
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return QString::fromStdString(exe.parent_path().string());
}

bool InstallLayout::isInstalled()
{
    // Either folder is enough, so an installed tree without its data does not fall back to the
    // source tree.
    return isFolder(besideExecutable(kInstalledLibraries)) || isFolder(besideExecutable(kInstalledData));
}

QString InstallLayout::dataFolder()
{
    if (isInstalled()) return besideExecutable(kInstalledData);
    return QStringLiteral(VELMO_SOURCE_DATA_DIR);
}

QString InstallLayout::dataPath(QStringView relative)
{
    return QDir::cleanPath(dataFolder() + u'/' + relative.toString());
}

QString InstallLayout::plugInLibrary()
{
    const QString folder = besideExecutable(isInstalled() ? kInstalledLibraries : kBuildLibraries);
    return QDir(folder).filePath(QString::fromLatin1(kPlugInFile));
}

QString InstallLayout::prefix() { return besideExecutable(".."); }

} // namespace workbench
