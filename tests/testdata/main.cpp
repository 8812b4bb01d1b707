// The test-data tests run inside a QApplication (the settings tree is a widget) with the
// workbench's host classes registered, as the plug-in meets them in the host.
#include "TestMain.h"

int main(int argc, char** argv)
{
    TestEnvironment environment;
    environment.hostClasses = true;
    return TestMain::run(argc, argv, environment);
}
