// The test-data tests run inside a QApplication (the settings tree and the dialogs are widgets)
// with the workbench's host classes registered, as the plug-in meets them in the host, in English
// unless pictures are made in another language.
#include "TestMain.h"

int main(int argc, char** argv)
{
    TestEnvironment environment;
    environment.language = TestEnvironment::Language::PictureLanguageOrEnglish;
    environment.hostClasses = true;
    return TestMain::run(argc, argv, environment);
}
