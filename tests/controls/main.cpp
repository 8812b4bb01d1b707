// The plug-in's controls run inside a QApplication with the workbench's host classes registered,
// as the host offers them, in English unless pictures are made in another language.
#include "TestMain.h"

int main(int argc, char** argv)
{
    TestEnvironment environment;
    environment.language = TestEnvironment::Language::PictureLanguageOrEnglish;
    environment.hostClasses = true;
    return TestMain::run(argc, argv, environment);
}
