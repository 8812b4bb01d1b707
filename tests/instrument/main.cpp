// The instrument tests run with the workbench's classes registered and the tester's pauses
// shortened by VORN_TIME_SCALE, in English unless pictures are made in another language; the
// window tests give themselves a registry store of their own each (TesterFixture).
#include "TestMain.h"

int main(int argc, char** argv)
{
    TestEnvironment environment = TestEnvironment::againstTheSimulator();
    environment.language = TestEnvironment::Language::PictureLanguageOrEnglish;
    return TestMain::run(argc, argv, environment);
}
