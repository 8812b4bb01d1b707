// The instrument tests run with the workbench's classes registered and the tester's pauses
// shortened by VORN_TIME_SCALE.
#include "TestMain.h"

int main(int argc, char** argv)
{
    return TestMain::run(argc, argv, TestEnvironment::againstTheSimulator());
}
