// The guide tests run with the workbench's classes registered and the tester's pauses shortened
// by VORN_TIME_SCALE (unless the caller chose a scale), in the workbench's own language unless
// the pictures are asked for in another.
#include "TestMain.h"

int main(int argc, char** argv)
{
    TestEnvironment environment;
    environment.language = TestEnvironment::Language::PictureLanguageOrDefault;
    environment.hostClasses = true;
    environment.timeScale = "0.03";
    environment.timeScaleIfUnset = true;
    environment.unset = {"VELMO_COMMS_TRACE"};
    return TestMain::run(argc, argv, environment);
}
