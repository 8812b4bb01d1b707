// The inspection tests run in English with the workbench's host classes registered.
#include "TestMain.h"

int main(int argc, char** argv)
{
    TestEnvironment environment;
    environment.language = TestEnvironment::Language::English;
    environment.hostClasses = true;
    return TestMain::run(argc, argv, environment);
}
