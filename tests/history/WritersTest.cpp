// Stations writing into one results database at once, and a station killed in the middle of a
// run, on both back ends (history_writer is the station).
#include "BackendTest.h"

#include "workbench/history/HistoryError.h"

#include <QProcess>
#include <QSqlQuery>
#include <QUuid>

#include <csignal>
#include <set>

using namespace workbench::history;

namespace {

// Both tests here work from outside the writers: they start history_writer processes, follow them
// through the lines they print, then open the same database and compare its contents with what was
// printed. The first lets eight writers finish and counts rows; the second kills one writer part
// way and checks the readings left behind. The limit is in milliseconds and applies to each single
// wait, not to a whole test.
constexpr int kWriterLimitMs = 120000;

class Writers : public BackendTest {
protected:
    // Puts the database address and the device INV-1 ahead of the caller's arguments: the number
    // of runs, the readings per run and, optionally, a run id to share. A failed start is recorded
    // as a test failure, but the process object is still returned.
    std::unique_ptr<QProcess> startWriter(const QStringList& arguments) const
    {
        auto writer = std::make_unique<QProcess>();
        writer->start(QStringLiteral(HISTORY_WRITER_PATH), QStringList{address(), QStringLiteral("INV-1")} + arguments);
        EXPECT_TRUE(writer->waitForStarted()) << writer->errorString().toStdString();
        return writer;
    }

    // Gives -1 when the query yields no row, a value that no expected count can match.
    int count(ResultsDatabase& database, const QString& sql) const
    {
        QSqlQuery query(database.connection());
        EXPECT_TRUE(query.exec(sql));
        return query.next() ? query.value(0).toInt() : -1;
    }
};

TEST_P(Writers, EightStationsAtOnceStoreEveryRunOnce)
{
    constexpr int kStations = 8;
    constexpr int kRuns = 3;
    constexpr int kReadings = 5;
    {
        // The device has to exist before the writers name it, and this handle is dropped at the
        // end of the block, before the first of them starts.
        const auto database = open();
        DeviceRecord device;
        device.setField(QStringLiteral("id"), QStringLiteral("INV-1"));
        database->addDevice(device);
    }
    // All eight writers get this one id, and it must end up as a single run: 8 * 3 runs of their
    // own plus 1 shared make 25 runs, and 25 * 5 makes 125 readings.
    const QString shared = QUuid::createUuid().toString(QUuid::WithoutBraces);
    std::vector<std::unique_ptr<QProcess>> writers;
    for (int i = 0; i < kStations; ++i)
        writers.push_back(startWriter({QString::number(kRuns), QString::number(kReadings), shared}));
    // A set, because the shared run may be reported by more than one writer and must count once.
    std::set<QString> ended;
    for (const auto& writer : writers) {
        ASSERT_TRUE(writer->waitForFinished(kWriterLimitMs));
        EXPECT_EQ(writer->exitCode(), 0) << writer->readAllStandardError().toStdString();
        for (const QByteArray& line : writer->readAllStandardOutput().split('\n'))
            if (line.startsWith("ended ")) ended.insert(QString::fromLatin1(line.mid(6)));
    }
    const auto database = open();
    EXPECT_EQ(ended.size(), std::size_t{kStations * kRuns + 1});
    EXPECT_EQ(count(*database, QStringLiteral("SELECT COUNT(*) FROM runs")), kStations * kRuns + 1);
    EXPECT_EQ(count(*database, QStringLiteral("SELECT COUNT(*) FROM readings")), (kStations * kRuns + 1) * kReadings);
    EXPECT_EQ(count(*database, QStringLiteral("SELECT COUNT(*) FROM runs WHERE state = 'complete'")), kStations * kRuns + 1);
    for (const QString& id : ended) EXPECT_TRUE(database->run(id).has_value()) << id.toStdString();
    EXPECT_EQ(database->runsOf(QStringLiteral("INV-1")).size(), std::size_t{kStations * kRuns + 1});
}

TEST_P(Writers, AStationKilledKeepsTheElementsItCommitted)
{
    constexpr int kStoredBeforeKill = 7;
    // So many readings are asked for that the writer is still busy when the kill comes.
    auto writer = startWriter({QStringLiteral("1"), QStringLiteral("100000")});
    QString run;
    int stored = 0;
    while (stored < kStoredBeforeKill) {
        // Lines already buffered are used up first. One arrival can carry several lines, and
        // waiting for new data while a whole line is at hand could block for nothing.
        if (!writer->canReadLine()) {
            ASSERT_TRUE(writer->waitForReadyRead(kWriterLimitMs)) << writer->readAllStandardError().toStdString();
            continue;
        }
        const QList<QByteArray> words = writer->readLine().trimmed().split(' ');
        ASSERT_EQ(words.value(0), "stored");
        run = QString::fromLatin1(words.value(1));
        ++stored;
    }
    ::kill(static_cast<pid_t>(writer->processId()), SIGKILL);
    ASSERT_TRUE(writer->waitForFinished(kWriterLimitMs));
    // SIGKILL cannot be caught, so the writer gets no chance to tidy up, and Qt reports a death by
    // signal as a crash.
    EXPECT_EQ(writer->exitStatus(), QProcess::CrashExit);

    const auto database = open();
    const std::optional<StoredRun> found = database->run(run);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->run.state, QStringLiteral("running"));
    // At least seven, not exactly: the writer can store more between printing its seventh line and
    // dying.
    EXPECT_GE(found->readings.size(), std::size_t{kStoredBeforeKill});
    // What survived must be an unbroken sequence from the start: index 0 holds path 1 and value
    // 101, index 6 holds path 7 and value 107.
    for (std::size_t i = 0; i < found->readings.size(); ++i) {
        EXPECT_EQ(found->readings[i].elementPath, QString::number(i + 1));
        EXPECT_EQ(found->readings[i].value, QString::number(101 + i));
    }
    if (GetParam() == Backend::SQLite) {
        QSqlQuery check(database->connection());
        ASSERT_TRUE(check.exec(QStringLiteral("PRAGMA integrity_check")));
        ASSERT_TRUE(check.next());
        EXPECT_EQ(check.value(0).toString(), QStringLiteral("ok"));
    }
}

VELMO_BOTH_BACKENDS(Writers);

} // namespace
