/*
 * Gives each test an empty database of its own for the back end it is run with. SetUp() only
 * settles the address; open() makes the connection, and calling it again reaches the same data.
 */
#include "BackendTest.h"

void PrintTo(Backend backend, std::ostream* out) { *out << (backend == Backend::SQLite ? "SQLite" : "PostgreSQL"); }

std::string backendName(const ::testing::TestParamInfo<Backend>& info)
{
    return info.param == Backend::SQLite ? "SQLite" : "PostgreSQL";
}

void BackendTest::SetUp()
{
    ASSERT_TRUE(m_folder.isValid());
    if (GetParam() == Backend::SQLite) {
        m_address = m_folder.filePath(QStringLiteral("results.sqlite3"));
        return;
    }
    QString why;
    const std::optional<QString> database = PostgresServer::newDatabase(why);
    // GTEST_SKIP returns from SetUp() and keeps the test body from running, so the empty optional
    // is not read below.
    if (!database) GTEST_SKIP() << "no PostgreSQL server: " << why.toStdString();
    m_address = *database;
}

std::unique_ptr<workbench::history::ResultsDatabase> BackendTest::open() const
{
    return std::make_unique<workbench::history::ResultsDatabase>(parsedAddress());
}
