/*
 * Prepares the process environment for a test program, then runs its Google Tests inside a
 * QApplication. The settings are written before the application and the host classes exist, so
 * both start with them in place. Registry and log paths lie in a temporary folder that outlives
 * the application and goes when the run returns.
 */
#include "TestMain.h"

#include "workbench/app/HostRegistration.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

namespace {

void chooseLanguage(TestEnvironment::Language language)
{
    using Language = TestEnvironment::Language;
    const QByteArray pictures = qgetenv("VELMO_PICTURE_LANGUAGE");
    switch (language) {
    case Language::Inherited:
        return;
    case Language::Default:
        qunsetenv("VELMO_LANGUAGE");
        return;
    case Language::English:
        qputenv("VELMO_LANGUAGE", "en");
        return;
    case Language::PictureLanguageOrEnglish:
        qputenv("VELMO_LANGUAGE", pictures.isEmpty() ? QByteArray("en") : pictures);
        return;
    // Unlike the case above, no picture language means the variable is removed, not set to
    // English.
    case Language::PictureLanguageOrDefault:
        if (pictures.isEmpty())
            qunsetenv("VELMO_LANGUAGE");
        else
            qputenv("VELMO_LANGUAGE", pictures);
        return;
    }
}

} // namespace

TestEnvironment TestEnvironment::againstTheSimulator()
{
    TestEnvironment environment;
    environment.hostClasses = true;
    environment.timeScale = "0.03";
    environment.unset = {"VELMO_COMMS_TRACE"};
    return environment;
}

int TestMain::run(int argc, char** argv, const TestEnvironment& environment)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir scratch;
    if (!scratch.isValid()) return 1;
    qputenv("VELMO_REGISTRY", scratch.filePath(QStringLiteral("registry.sqlite3")).toLocal8Bit());
    if (environment.errorLog) qputenv("VELMO_LOG", scratch.filePath(QStringLiteral("velmo.log")).toLocal8Bit());
    // With timeScaleIfUnset, a caller's 0.5 stays and a missing or empty value becomes the
    // environment's, such as 0.03.
    if (environment.timeScale && (!environment.timeScaleIfUnset || qEnvironmentVariableIsEmpty("VORN_TIME_SCALE")))
        qputenv("VORN_TIME_SCALE", environment.timeScale);
    chooseLanguage(environment.language);
    // Removal comes last, so a name listed here ends up unset even if a step above has set it.
    for (const char* name : environment.unset) qunsetenv(name);

    QApplication application(argc, argv);
    if (environment.hostClasses && FAILED(workbench::registerHostClasses())) return 1;
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    if (environment.hostClasses) workbench::revokeHostClasses();
    return result;
}
