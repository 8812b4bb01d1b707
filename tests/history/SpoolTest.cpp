// A server that cannot be reached, or goes away during a run: the run goes on into the spool, and
// sync sends it once.
#include "PostgresServer.h"
#include "RunMaking.h"

#include "workbench/history/HistoryError.h"
#include "workbench/history/RunHistory.h"

#include <QSqlQuery>
#include <QTemporaryDir>

using namespace workbench::history;

namespace {

TEST(SpoolOnPostgreSQL, ARunWithoutItsServerIsSentOnceBySync)
{
    QString why;
    const std::optional<QString> server = PostgresServer::newDatabase(why);
    if (!server) GTEST_SKIP() << "no PostgreSQL server: " << why.toStdString();
    QTemporaryDir folder;
    const QString spool = folder.filePath(QStringLiteral("spool.sqlite3"));
    const RunRecord first = run_making::run(QString(), QDateTime::currentDateTimeUtc());
    {
        // A host that is a path names a socket folder to libpq, and no server listens in this
        // temporary one, so the connection fails without touching a network.
        const DatabaseAddress nowhere = DatabaseAddress::parse(QStringLiteral("postgresql://velmo@/none?host=%1").arg(folder.path()));
        RunHistory history(nowhere, {}, spool);
        EXPECT_TRUE(history.spooled());
        history.beginRun(first);
        history.storeReading(first.id, run_making::reading(QStringLiteral("1"), 610, 1, QStringLiteral("100"), QStringLiteral("uA"), std::nullopt, 500));
        history.endRun(first.id, QStringLiteral("complete"), QStringLiteral("passed"), QDateTime::currentDateTimeUtc());
    }
    // Counted after the history above has been destroyed, from the spool file alone.
    EXPECT_EQ(RunHistory::waitingRuns(spool), 1);

    const RunRecord second = run_making::run(QString(), QDateTime::currentDateTimeUtc().addSecs(10));
    {
        RunHistory history(DatabaseAddress::parse(*server), {}, spool);
        EXPECT_FALSE(history.spooled());
        history.beginRun(second);
        history.storeReading(second.id, run_making::reading(QStringLiteral("1"), 610, 1, QStringLiteral("1"), QStringLiteral("uA"), std::nullopt, 500));
        {
            // This connection is to the administration database, so the query ends the backends of
            // this test's database and leaves its own connection, and other tests' databases,
            // alone. The history learns of the loss only when it next uses its connection.
            ResultsDatabase admin(DatabaseAddress::parse(PostgresServer::adminAddress()));
            QSqlQuery terminate(admin.connection());
            ASSERT_TRUE(terminate.exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '%1'")
                                           .arg(DatabaseAddress::parse(*server).databaseName())));
        }
        // Reading 1 is already on the server; this one meets the broken connection and must land
        // in the spool, so the second run is split between the two.
        history.storeReading(second.id, run_making::reading(QStringLiteral("2"), 610, 2, QStringLiteral("2"), QStringLiteral("uA"), std::nullopt, 500));
        EXPECT_TRUE(history.spooled()) << "the server went away during the run";
        history.endRun(second.id, QStringLiteral("complete"), QStringLiteral("passed"), QDateTime::currentDateTimeUtc());
    }
    // The first run is still there, since opening a history on a working server did not send it: 1
    // + 1 = 2.
    EXPECT_EQ(RunHistory::waitingRuns(spool), 2);

    ResultsDatabase database(DatabaseAddress::parse(*server));
    const RunHistory::SyncCount sent = RunHistory::sync(database, spool);
    EXPECT_EQ(sent.runs, 2);
    EXPECT_EQ(sent.waiting, 0);
    EXPECT_EQ(RunHistory::waitingRuns(spool), 0);
    // The sync before emptied the spool, so this one has nothing to send and the server still
    // holds 2 runs.
    EXPECT_EQ(RunHistory::sync(database, spool).runs, 0);
    EXPECT_EQ(database.runIds().size(), 2);
    const std::optional<StoredRun> stored = database.run(second.id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->readings.size(), 2u) << "the reading on the server and the one in the spool, each once";
    EXPECT_EQ(stored->run.state, QStringLiteral("complete"));
}

} // namespace
