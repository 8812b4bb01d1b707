// The views' tests run with the workbench's classes registered, as the host offers them, and the
// tester's pauses shortened by VORN_TIME_SCALE (unless the caller chose a scale), in English
// unless pictures are made in another language.
#include "TestMain.h"

int main(int argc, char** argv)
{
    TestEnvironment environment = TestEnvironment::againstTheSimulator();
    environment.language = TestEnvironment::Language::PictureLanguageOrEnglish;
    environment.timeScaleIfUnset = true;
    return TestMain::run(argc, argv, environment);
}
