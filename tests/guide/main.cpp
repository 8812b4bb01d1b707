// The guide tests run with the workbench's classes registered and the tester's pauses shortened
// by VORN_TIME_SCALE (unless the caller chose a scale), in the workbench's own language unless
// the pictures are asked for in another.
#include "TestMain.h"

int main(int argc, char** argv)
{
    TestEnvironment environment = TestEnvironment::againstTheSimulator();
    environment.language = TestEnvironment::Language::PictureLanguageOrDefault;
    environment.timeScaleIfUnset = true;
    return TestMain::run(argc, argv, environment);
}
