// A tmpfs of a few KiB mounted on a fresh folder for one test, so that a write runs out of space
// for real. Mounting needs root; otherwise (or when the kernel refuses) `skipReason()` says why and
// the test skips.
#pragma once

#include <QString>
#include <QTemporaryDir>

class SmallFileSystem {
public:
    explicit SmallFileSystem(int kibibytes);
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    ~SmallFileSystem();

    bool mounted() const { return mounted_; }
    QString skipReason() const { return skipReason_; }
    QString path() const { return folder_.path(); }
    QString filePath(const QString& name) const { return folder_.filePath(name); }

private:
    QTemporaryDir folder_;
    bool mounted_ = false;
    QString skipReason_;
};
