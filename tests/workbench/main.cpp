// The workbench tests run inside a QApplication on the offscreen platform, with the registry store
// and the error log pointed into a temporary folder so that no test touches the user's own files.
#include <QApplication>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir registryFolder;
    if (!registryFolder.isValid()) return 1;
    qputenv("VELMO_REGISTRY", registryFolder.filePath(QStringLiteral("registry.sqlite3")).toLocal8Bit());
    qputenv("VELMO_LOG", registryFolder.filePath(QStringLiteral("velmo.log")).toLocal8Bit());
    qunsetenv("VELMO_LANGUAGE");
    qunsetenv("VELMO_LANG_DIR");

    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
