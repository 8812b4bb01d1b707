// The register of devices and the runs as they are stored, on both back ends: hostile field texts
// stored as they are or refused with the field named, a run and a reading stored twice stored
// once, a database of a newer schema refused.
#include "BackendTest.h"
#include "RunMaking.h"

#include "workbench/history/HistoryError.h"
#include "workbench/history/ResultsSchema.h"

#include <QSqlQuery>

using namespace workbench::history;

namespace {

// Adds nothing to the fixture; gtest needs a class of its own to name the suite and run it for
// both back ends.
class DeviceStore : public BackendTest {};

// The id goes in through setField(), so it passes the same checks as one typed by a user. The
// other fields keep their defaults.
DeviceRecord device(const QString& id)
{
    DeviceRecord record;
    record.setField(QStringLiteral("id"), id);
    return record;
}

// Adding refuses an id that is there, updating refuses one that is not, and importing takes both
// kinds.
TEST_P(DeviceStore, AddEditListAndImport)
{
    const auto database = open();
    DeviceRecord first = device(QStringLiteral("INV-002"));
    // Class and applied part are given in small letters and must be stored in capitals, as II and
    // CF.
    first.setField(QStringLiteral("protection_class"), QStringLiteral("ii"));
    first.setField(QStringLiteral("applied_part"), QStringLiteral("cf"));
    first.setField(QStringLiteral("interval_months"), QStringLiteral("12"));
    database->addDevice(first);
    database->addDevice(device(QStringLiteral("INV-001")));
    EXPECT_THROW(database->addDevice(device(QStringLiteral("INV-001"))), HistoryError);
    EXPECT_THROW(database->updateDevice(device(QStringLiteral("INV-404"))), HistoryError);

    const std::optional<DeviceRecord> stored = database->device(QStringLiteral("INV-002"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->protectionClass, QStringLiteral("II"));
    EXPECT_EQ(stored->appliedPart, QStringLiteral("CF"));
    EXPECT_EQ(stored->intervalMonths, 12);
    EXPECT_EQ(database->device(QStringLiteral("INV-001"))->intervalMonths, DeviceRecord::kDefaultIntervalMonths);

    DeviceRecord edited = *stored;
    edited.location = QStringLiteral("Ward 3");
    database->updateDevice(edited);
    DeviceRecord imported = device(QStringLiteral("INV-003"));
    imported.model = QStringLiteral("Pump");
    // One of the two is there already and one is new. The import has to change the first and add
    // the second, which makes three devices and not four.
    database->importDevices({edited, imported});
    const std::vector<DeviceRecord> all = database->devices();
    ASSERT_EQ(all.size(), 3u);
    // INV-002 was added before INV-001, so this shows that devices() sorts by id and not by the
    // order of adding.
    EXPECT_EQ(all[0].id, QStringLiteral("INV-001"));
    EXPECT_EQ(all[1].location, QStringLiteral("Ward 3"));
    EXPECT_EQ(all[2].model, QStringLiteral("Pump"));
}

// Text that would change a statement put together from strings has to come back unchanged, in the
// id as well as in the other fields.
TEST_P(DeviceStore, HostileTextIsStoredAsItIs)
{
    const QString big(100 * 1024, u'x');
    // Quotes, SQL, characters outside ASCII and outside the 16-bit range, printf and placeholder
    // signs, and a text of 102400 characters. The \\x00 is a backslash and three characters, not a
    // null.
    const QString texts[] = {QStringLiteral("O'Brien \"Medical\""), QStringLiteral("'); DROP TABLE devices; --"),
                             QStringLiteral("\u00DCberwachung \u2126 \U0001F600"), QStringLiteral("%s %n \\x00 ?"), big};
    const auto database = open();
    int number = 0;
    for (const QString& text : texts) {
        SCOPED_TRACE(text.left(40).toStdString());
        // The number keeps the ids apart. If the rest were read as SQL, the lookup below could
        // match any row and return the device of an earlier round.
        DeviceRecord record = device(QStringLiteral("D-%1 ' OR 1=1 --").arg(++number));
        record.manufacturer = text;
        // Notes may hold line breaks and tabs, which the next test shows to be refused in an owner
        // or an id.
        record.notes = text + QStringLiteral("\nsecond line\tand a tab");
        database->addDevice(record);
        const std::optional<DeviceRecord> stored = database->device(record.id);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->manufacturer, text);
        EXPECT_EQ(stored->notes, record.notes);
    }
    EXPECT_EQ(database->devices().size(), std::size(texts));
}

// The message is the beginning of what is expected, so the texts may go on after it.
struct RefusedField {
    const char* name;
    const char* field;
    QString text;
    const char* message;
};

TEST_P(DeviceStore, RefusedFieldsNameTheFieldAndStoreNothing)
{
    // The "7" stands in a string of its own because a hex escape takes in every hex digit after
    // it: "\x1d7" would be one other character. QChar(0xD800) is half of a surrogate pair, which
    // has no valid UTF-8 form to be stored in. An id may have 200 characters, and the one tried
    // has 102400.
    const RefusedField cases[] = {
        {"control", "model", QStringLiteral("Pump\x1d" "7"), "model holds the control character U+001D"},
        {"lineBreak", "owner", QStringLiteral("A\nB"), "owner holds the control character U+000A"},
        {"noteEscape", "notes", QStringLiteral("x\x1b[2J"), "notes holds the control character U+001B"},
        {"unpaired", "location", QString(QChar(0xD800)), "location holds the unpaired surrogate U+D800"},
        {"longId", "id", QString(100 * 1024, u'7'), "id is longer than 200 characters"},
        {"tabId", "id", QStringLiteral("A\tB"), "id holds a tab"},
        {"class", "protection_class", QStringLiteral("III"), "protection_class \"III\" is none of I, II, IP"},
        {"part", "applied_part", QStringLiteral("C"), "applied_part \"C\" is none of none, B, BF, CF"},
        {"interval", "interval_months", QStringLiteral("0"), "interval_months \"0\" is not a number of months"},
        {"emptyId", "id", QString(), "the device's id is empty"},
    };
    const auto database = open();
    for (const RefusedField& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceRecord record = device(QStringLiteral("D-1"));
        try {
            record.setField(QString::fromLatin1(c.field), c.text);
            ADD_FAILURE() << "taken";
        } catch (const HistoryError& failure) {
            EXPECT_EQ(failure.code(), HistoryError::kUsage);
            EXPECT_TRUE(failure.message().startsWith(QString::fromUtf8(c.message))) << failure.what();
        }
    }
    // Assigning the member goes round the checks in setField(), so addDevice() has to check the
    // record again before it stores anything.
    DeviceRecord unchecked = device(QStringLiteral("D-2"));
    unchecked.model = QStringLiteral("bad\x07");
    EXPECT_THROW(database->addDevice(unchecked), HistoryError);
    EXPECT_TRUE(database->devices().empty());
}

// A station may send the same run or reading again. Begin, reading and copy are each repeated, and
// the run must still be there once, with each reading once.
TEST_P(DeviceStore, ARunStoredTwiceIsStoredOnce)
{
    const auto database = open();
    database->addDevice(device(QStringLiteral("INV-1")));
    workbench::history::RunRecord run = run_making::run(QStringLiteral("INV-1"), QDateTime::currentDateTimeUtc());
    // The run starts as one still going on, with no end, so that endRun() below has something to
    // set.
    run.ended = QDateTime();
    run.state = QStringLiteral("running");
    database->beginRun(run);
    database->beginRun(run);
    const Reading reading = run_making::reading(QStringLiteral("1"), 610, 1, QStringLiteral("12.5"), QStringLiteral("uA"), std::nullopt, 500);
    database->storeReading(run.id, reading);
    database->storeReading(run.id, reading);
    // A copy of just what is stored already, which must add neither a run nor a reading.
    database->storeCopy({run, {reading}}, std::nullopt);
    database->endRun(run.id, QStringLiteral("complete"), QStringLiteral("passed"), run.started.addSecs(60));
    run.state = QStringLiteral("complete");
    // The copy differs in two ways: it ends 90 seconds after the start where the stored run ends
    // after 60, and it brings a second reading. The reading is added, but the stored end stays at
    // 60.
    run.ended = run.started.addSecs(90);
    database->storeCopy({run, {reading, run_making::reading(QStringLiteral("2"), 620, 1, QStringLiteral("3"), QStringLiteral("uA"), std::nullopt, 500)}},
                        std::nullopt);

    EXPECT_EQ(database->runIds(), QStringList{run.id});
    const std::optional<StoredRun> stored = database->run(run.id);
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->readings.size(), 2u);
    EXPECT_EQ(stored->readings[0].value, QStringLiteral("12.5"));
    EXPECT_EQ(stored->readings[0].limits.at(0).high, 500.0);
    EXPECT_FALSE(stored->readings[0].limits.at(0).low.has_value());
    EXPECT_EQ(stored->run.state, QStringLiteral("complete"));
    EXPECT_EQ(stored->run.ended, run.started.addSecs(60)) << "a copy does not change the end a run has";
    EXPECT_EQ(stored->run.standards.at(0).shortName, QStringLiteral("EN 62353"));
}

TEST_P(DeviceStore, ADatabaseOfANewerSchemaIsRefused)
{
    {
        const auto database = open();
        database->addDevice(device(QStringLiteral("INV-1")));
        QSqlQuery query(database->connection());
        // Version 99 is put in by hand through the database's own connection, which closes with
        // the block, so the next open() meets it as a fresh program would.
        ASSERT_TRUE(query.exec(QStringLiteral("UPDATE schema_version SET version = 99")));
    }
    try {
        // The schema is checked while the database is being opened, so no further call is needed
        // to get the refusal.
        open();
        ADD_FAILURE() << "a newer schema was opened";
    } catch (const HistoryError& failure) {
        EXPECT_NE(failure.message().indexOf(QStringLiteral("has schema version 99, newer than this velmo's %1").arg(ResultsSchema::kVersion)), -1) << failure.what();
    }
}

// Of a device's runs only the latest complete one sets the due date: its day plus the interval.
// Devices without such a run come first, the others by due date with the longest overdue in front.
TEST_P(DeviceStore, DueByTheLastCompleteRunTheNeverTestedFirst)
{
    const auto database = open();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Stores each run as running and lets endRun() give it its final state, the way a real run
    // gets there.
    const auto runOf = [&](const QString& id, int daysAgo, const QString& state) {
        RunRecord run = run_making::run(id, now.addDays(-daysAgo), QStringLiteral("running"));
        run.ended = QDateTime();
        database->beginRun(run);
        database->endRun(run.id, state, QStringLiteral("passed"), run.started.addSecs(60));
    };
    for (const char* id : {"LATE", "NEVER", "RECENT", "OLDEST"}) {
        DeviceRecord record = device(QString::fromLatin1(id));
        record.intervalMonths = 12;
        database->addDevice(record);
    }
    // LATE has an aborted run 10 days ago, which would make it not due if it counted. The runs of
    // OLDEST are stored as 900, 800, 850 days ago, so taking the one stored last would give the
    // wrong date.
    runOf(QStringLiteral("LATE"), 400, QStringLiteral("complete"));
    runOf(QStringLiteral("LATE"), 10, QStringLiteral("aborted"));
    runOf(QStringLiteral("OLDEST"), 900, QStringLiteral("complete"));
    runOf(QStringLiteral("OLDEST"), 800, QStringLiteral("complete"));
    runOf(QStringLiteral("OLDEST"), 850, QStringLiteral("complete"));
    runOf(QStringLiteral("RECENT"), 10, QStringLiteral("complete"));
    const auto ids = [](const std::vector<ResultsDatabase::DueDevice>& due) {
        QStringList found;
        for (const ResultsDatabase::DueDevice& entry : due) found.append(entry.device.id);
        return found.join(u' ');
    };
    const QDate today = now.date();
    EXPECT_EQ(ids(database->dueBy(today)), QStringLiteral("NEVER OLDEST LATE"));
    const std::vector<ResultsDatabase::DueDevice> due = database->dueBy(today);
    EXPECT_EQ(due[1].due, now.addDays(-800).date().addMonths(12)) << "the latest complete run counts";
    EXPECT_EQ(due[2].lastTested.date(), now.addDays(-400).date()) << "an aborted run does not count";
    // RECENT falls due about 355 days from now, so it joins the list only when looking 400 days
    // ahead.
    EXPECT_EQ(ids(database->dueBy(today.addDays(400))), QStringLiteral("NEVER OLDEST LATE RECENT"));
}

VELMO_BOTH_BACKENDS(DeviceStore);

} // namespace
