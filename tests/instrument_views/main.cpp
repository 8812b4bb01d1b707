// The calibration tests run in English (unless pictures are made in another language), with the
// workbench's classes registered and the tester's pauses shortened by VORN_TIME_SCALE; each test
// gives itself a registry store of its own (TesterFixture).
#include "TestMain.h"

int main(int argc, char** argv)
{
    TestEnvironment environment = TestEnvironment::againstTheSimulator();
    environment.language = TestEnvironment::Language::PictureLanguageOrEnglish;
    return TestMain::run(argc, argv, environment);
}
