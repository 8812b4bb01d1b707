// The main function of the test executables that run inside a QApplication: the offscreen
// platform unless the caller chose one, the registry store in a scratch folder so that no test
// touches the user's own, and what else the folder's tests need, set before the application starts.
#pragma once

#include <vector>

struct TestEnvironment {
    // VELMO_LANGUAGE for the tests. Pictures are made in $VELMO_PICTURE_LANGUAGE where the tests
    // take one (scripts/screenshots).
    enum class Language {
        Inherited,                 // as the caller set it
        Default,                   // unset: the language the workbench chooses by itself
        English,                   // "en", the texts the tests expect
        PictureLanguageOrEnglish,  // $VELMO_PICTURE_LANGUAGE, else "en"
        PictureLanguageOrDefault,  // $VELMO_PICTURE_LANGUAGE, else unset
    };

    Language language = Language::Inherited;
    // The workbench's classes registered with the automation runtime (and revoked at the end),
    // as the host registers them at start-up.
    bool hostClasses = false;
    // VELMO_LOG, the error log, into the scratch folder as well.
    bool errorLog = false;
    // VORN_TIME_SCALE, the tester's pauses and timeouts shortened for the runs against the
    // simulator; with timeScaleIfUnset the caller's own value wins.
    const char* timeScale = nullptr;
    bool timeScaleIfUnset = false;
    // Variables a test must not inherit from the caller (VELMO_COMMS_TRACE, NO_COLOR, ...).
    std::vector<const char*> unset;

    // For tests whose sessions run against vorn-sim: the workbench's classes, VORN_TIME_SCALE 0.03
    // and no comms trace of the caller's.
    static TestEnvironment againstTheSimulator();
};

class TestMain {
public:
    // Prepares the process as environment says and runs every test; the result of RUN_ALL_TESTS,
    // or 1 when the preparation failed.
    static int run(int argc, char** argv, const TestEnvironment& environment);
};
