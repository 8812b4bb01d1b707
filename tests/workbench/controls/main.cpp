// The tests of this folder run like the other workbench tests, and with the workbench's classes
// registered, as the host registers them at start-up: the plug-in's dialogs and the controls made
// by their identities find them there. In English, the texts the tests expect.
#include "TestMain.h"

int main(int argc, char** argv)
{
    TestEnvironment environment;
    environment.language = TestEnvironment::Language::English;
    environment.errorLog = true;
    environment.hostClasses = true;
    environment.unset = {"VELMO_LANG_DIR"};
    return TestMain::run(argc, argv, environment);
}
