// The calibration tests run in English (unless pictures are made in another language), with the
// workbench's classes registered and the tester's pauses shortened by VORN_TIME_SCALE; each test
// gives itself a registry store of its own (TesterFixture).
#include "TestMain.h"

int main(int argc, char** argv)
{
    TestEnvironment environment;
    environment.language = TestEnvironment::Language::PictureLanguageOrEnglish;
    environment.hostClasses = true;
    environment.timeScale = "0.03";
    environment.unset = {"VELMO_COMMS_TRACE"};
    return TestMain::run(argc, argv, environment);
}
