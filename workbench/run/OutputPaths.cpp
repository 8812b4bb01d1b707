/*
 * Finds the file a path leads to and compares such files pairwise. collision resolves each path
 * once, then checks each file against those before it, first by resolved path and then by device
 * and inode.
 */
#include "workbench/run/OutputPaths.h"

#include "workbench/services/files/NativePath.h"

#include <system_error>

#include <sys/stat.h>

namespace workbench {

namespace {

// Links followed before a path counts as a loop, as the kernel counts them.
constexpr int kMostLinks = 40;

bool sameExistingFile(const std::filesystem::path& one, const std::filesystem::path& other)
{
    // Both files must exist: a failed stat counts as different, so files not yet made are told
    // apart by their paths alone.
    struct stat first {};
    struct stat second {};
    return ::stat(one.c_str(), &first) == 0 && ::stat(other.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

} // namespace

std::filesystem::path OutputPaths::resolved(const QString& path)
{
    std::error_code failure;
    const QByteArray native = NativePath::encode(path);
    std::filesystem::path file = std::filesystem::absolute(std::filesystem::path(native.toStdString()), failure);
    // Links at the file itself are followed by hand, so that one whose target does not exist yet
    // still leads to that target.
    for (int link = 0; link < kMostLinks && std::filesystem::is_symlink(file, failure); ++link) {
        const std::filesystem::path target = std::filesystem::read_symlink(file, failure);
        if (failure) break;
        // A relative target counts from the link's own folder: /a/r.xml linked to ../b/r.xml gives
        // /a/../b/r.xml, which is tidied below.
        file = target.is_absolute() ? target : file.parent_path() / target;
    }
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(file, failure);
    return failure ? file.lexically_normal() : canonical;
}

std::optional<QString> OutputPaths::collision(const std::vector<Named>& files)
{
    std::vector<std::filesystem::path> resolvedPaths;
    // An empty path keeps its place, so the indexes of both lists agree.
    for (const Named& file : files) resolvedPaths.push_back(file.path.isEmpty() ? std::filesystem::path() : resolved(file.path));
    for (std::size_t later = 1; later < files.size(); ++later) {
        if (files[later].path.isEmpty()) continue;
        for (std::size_t earlier = 0; earlier < later; ++earlier) {
            if (files[earlier].path.isEmpty()) continue;
            if (resolvedPaths[earlier] != resolvedPaths[later] && !sameExistingFile(resolvedPaths[earlier], resolvedPaths[later]))
                continue;
            return QStringLiteral("%1 %2 and %3 %4 are the same file")
                .arg(files[later].what, files[later].path, files[earlier].what, files[earlier].path);
        }
    }
    return std::nullopt;
}

} // namespace workbench
