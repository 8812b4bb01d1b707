// The run tests run inside a QApplication on the offscreen platform, with the registry store and
// the error log in a temporary folder, so that no test touches the user's own files.
#include <QApplication>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir scratch;
    if (!scratch.isValid()) return 1;
    qputenv("VELMO_REGISTRY", scratch.filePath(QStringLiteral("registry.sqlite3")).toLocal8Bit());
    qputenv("VELMO_LOG", scratch.filePath(QStringLiteral("velmo.log")).toLocal8Bit());
    qunsetenv("VELMO_LANGUAGE");
    qunsetenv("VELMO_LANG_DIR");
    qunsetenv("NO_COLOR");

    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
