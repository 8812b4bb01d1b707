// The instrument tests run with the workbench's classes registered and the tester's pauses
// shortened by VORN_TIME_SCALE.
#include "TestMain.h"

int main(int argc, char** argv)
{
    TestEnvironment environment;
    environment.hostClasses = true;
    environment.timeScale = "0.03";
    environment.unset = {"VELMO_COMMS_TRACE"};
    return TestMain::run(argc, argv, environment);
}
