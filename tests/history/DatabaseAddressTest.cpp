// The address of the results database: libpq's URL conventions, never a password.
#include "workbench/history/DatabaseAddress.h"
#include "workbench/history/HistoryError.h"

#include "ScopedEnvironment.h"

#include <gtest/gtest.h>

using workbench::history::DatabaseAddress;
using workbench::history::HistoryError;

namespace {

// One URL and the parts it must be read as. A port of -1 and empty texts stand for what the URL
// leaves out; shown is the form the address is written in for the user, which may differ from the
// text given.
struct AddressCase {
    const char* name;
    const char* text;
    const char* host;
    int port;
    const char* database;
    const char* user;
    const char* parameters;
    const char* shown;
};

// A socket folder can stand percent-encoded in the host's place or in the host parameter, and both
// are shown as the parameter. In socketParameter the host and user are taken out of the query, so
// only sslmode=disable is left among the parameters.
constexpr AddressCase kAddressCases[] = {
    {"full", "postgresql://velmo@db.example:5433/results", "db.example", 5433, "results", "velmo", "",
     "postgresql://velmo@db.example:5433/results"},
    {"socketEncoded", "postgresql://velmo@%2Frun%2Fpostgresql/results", "/run/postgresql", -1, "results", "velmo", "",
     "postgresql://velmo@/results?host=/run/postgresql"},
    {"socketParameter", "postgres:///results?host=/tmp/pg&user=ward&sslmode=disable", "/tmp/pg", -1, "results", "ward",
     "sslmode=disable", "postgresql://ward@/results?host=/tmp/pg&sslmode=disable"},
    {"ipv6", "postgresql://[::1]:5432/r", "::1", 5432, "r", "", "", "postgresql://[::1]:5432/r"},
    {"defaults", "postgresql://", "", -1, "", "", "", "postgresql:///"},
};

TEST(DatabaseAddress, ServerUrlsFollowLibpq)
{
    for (const AddressCase& c : kAddressCases) {
        SCOPED_TRACE(c.name);
        const DatabaseAddress address = DatabaseAddress::parse(QString::fromUtf8(c.text));
        EXPECT_EQ(address.kind(), DatabaseAddress::Kind::Server);
        EXPECT_EQ(address.host().toStdString(), c.host);
        EXPECT_EQ(address.port(), c.port);
        EXPECT_EQ(address.databaseName().toStdString(), c.database);
        EXPECT_EQ(address.user().toStdString(), c.user);
        EXPECT_EQ(address.parameters().join(u'&').toStdString(), c.parameters);
        EXPECT_EQ(address.shown().toStdString(), c.shown);
    }
}

// The password is tried in both places a URL can hold one. The refusal must point to PGPASSWORD
// instead, and must not repeat the address, since the message would then show the password.
TEST(DatabaseAddress, APasswordIsRefusedAndNeverShown)
{
    for (const char* text : {"postgresql://velmo:secret@db/results", "postgresql://db/results?password=secret"}) {
        SCOPED_TRACE(text);
        try {
            DatabaseAddress::parse(QString::fromUtf8(text));
            // Reached only when parse() did not throw; without it an accepted password would let
            // the test pass.
            ADD_FAILURE() << "a password in the address was taken";
        } catch (const HistoryError& failure) {
            EXPECT_EQ(failure.code(), HistoryError::kUsage);
            EXPECT_NE(failure.message().indexOf(QStringLiteral("PGPASSWORD")), -1) << failure.what();
            EXPECT_EQ(failure.message().indexOf(QStringLiteral("secret")), -1) << failure.what();
        }
    }
}

TEST(DatabaseAddress, RefusesWhatLibpqWouldReadOtherwise)
{
    // In turn: a port above 65535, the options parameter, a semicolon in a parameter's value, and
    // a scheme that is not PostgreSQL's. Each must throw rather than be dropped or taken for a
    // file path.
    for (const char* text : {"postgresql://db:99999/r", "postgresql://db/r?options=-c%20x=1", "postgresql://db/r?sslmode=a;b",
                             "mysql://db/r"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(DatabaseAddress::parse(QString::fromUtf8(text)), HistoryError);
    }
}

TEST(DatabaseAddress, TheChoiceIsOptionThenEnvironmentThenTheDataFolder)
{
    ScopedEnvironment environment;
    environment.set("XDG_DATA_HOME", "/tmp/velmo-data");
    // A value set by whoever runs the tests would win over the data folder, so the variable is
    // removed first.
    environment.unset("VELMO_RESULTS_DB");
    EXPECT_EQ(DatabaseAddress::chosen({}).path(), QStringLiteral("/tmp/velmo-data/velmo/results.sqlite3"));
    EXPECT_EQ(DatabaseAddress::spoolPath(), QStringLiteral("/tmp/velmo-data/velmo/spool.sqlite3"));
    environment.set("VELMO_RESULTS_DB", "postgresql://velmo@db/results");
    EXPECT_EQ(DatabaseAddress::chosen({}).kind(), DatabaseAddress::Kind::Server);
    // The variable still names a server here, so getting the file path shows that the option goes
    // before it.
    EXPECT_EQ(DatabaseAddress::chosen(QStringLiteral("/tmp/x.sqlite3")).path(), QStringLiteral("/tmp/x.sqlite3"));
}

} // namespace
