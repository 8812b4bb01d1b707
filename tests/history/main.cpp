#include "PostgresServer.h"
#include "TestMain.h"

#include <gtest/gtest.h>

#include <memory>

int main(int argc, char** argv)
{
    // gtest owns the environments it is given; the server is started by the first test that needs it.
    ::testing::AddGlobalTestEnvironment(std::make_unique<PostgresServer>().release());
    TestEnvironment environment;
    environment.language = TestEnvironment::Language::English;
    environment.unset = {"VELMO_RESULTS_DB", "PGPASSWORD", "PGHOST", "PGDATABASE", "PGUSER", "PGPORT"};
    return TestMain::run(argc, argv, environment);
}
