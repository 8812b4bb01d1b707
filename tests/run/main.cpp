// The run tests run with the error log in the scratch folder too, in the workbench's own language
// and colours, so that no test touches the user's own files or inherits their choices.
#include "TestMain.h"

int main(int argc, char** argv)
{
    TestEnvironment environment;
    environment.language = TestEnvironment::Language::Default;
    environment.errorLog = true;
    environment.unset = {"VELMO_LANG_DIR", "NO_COLOR"};
    return TestMain::run(argc, argv, environment);
}
