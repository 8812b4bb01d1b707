// The execution tests run with the workbench's classes registered, as the host registers them,
// and the tester's pauses and timeouts shortened for the runs against the simulator.
#include "TestMain.h"

int main(int argc, char** argv)
{
    return TestMain::run(argc, argv, TestEnvironment::againstTheSimulator());
}
