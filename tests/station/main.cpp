// The station tests run with the workbench's classes registered and the tester's pauses shortened
// (unless the caller chose a scale), in English: the tests read the English texts.
#include "TestMain.h"

int main(int argc, char** argv)
{
    TestEnvironment environment = TestEnvironment::againstTheSimulator();
    environment.language = TestEnvironment::Language::English;
    environment.timeScaleIfUnset = true;
    environment.unset = {"VELMO_RESULTS_DB", "VELMO_TECHNICIAN", "VELMO_COMMS_TRACE"};
    return TestMain::run(argc, argv, environment);
}
