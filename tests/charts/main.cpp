// The chart tests need only a QApplication: no host classes, no tester.
#include "TestMain.h"

int main(int argc, char** argv)
{
    return TestMain::run(argc, argv, TestEnvironment{});
}
