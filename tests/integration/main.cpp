// The integration tests run with the error log in the scratch folder too and the workbench's
// classes registered, as the host registers them at start-up.
#include "TestMain.h"

int main(int argc, char** argv)
{
    TestEnvironment environment;
    environment.hostClasses = true;
    environment.errorLog = true;
    return TestMain::run(argc, argv, environment);
}
