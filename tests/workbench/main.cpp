// The workbench tests run with the error log in the scratch folder too and in the workbench's own
// language, so that no test touches the user's own files.
#include "TestMain.h"

int main(int argc, char** argv)
{
    TestEnvironment environment;
    environment.language = TestEnvironment::Language::Default;
    environment.errorLog = true;
    environment.unset = {"VELMO_LANG_DIR"};
    return TestMain::run(argc, argv, environment);
}
