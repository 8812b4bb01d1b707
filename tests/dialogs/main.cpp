// The dialog tests run in English with the workbench's host classes registered, as the plug-in
// meets them in the host.
#include "TestMain.h"

int main(int argc, char** argv)
{
    TestEnvironment environment;
    environment.language = TestEnvironment::Language::English;
    environment.hostClasses = true;
    return TestMain::run(argc, argv, environment);
}
