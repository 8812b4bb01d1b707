// The commands device, history, due and results of the velmo application, run as a user runs
// them, against both back ends (--database and VELMO_RESULTS_DB).
#include "BackendTest.h"
#include "RunMaking.h"

#include "VelmoCommand.h"

#include "workbench/history/CsvText.h"

#include <QDir>
#include <QFile>

using namespace workbench::history;

namespace {

// Runs the commands against the fixture's database, which a test can also fill directly through
// open().
class Commands : public BackendTest {
protected:
    // The database is named by the environment, so the arguments stay those of the command under
    // test. XDG_DATA_HOME points into the scratch folder, which keeps files a command puts in its
    // data folder away from the user's own.
    CommandRun velmo(const QStringList& arguments) const
    {
        QProcessEnvironment environment = VelmoCommand::environmentIn(folder().path());
        environment.insert(QStringLiteral("VELMO_RESULTS_DB"), address());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), folder().filePath(QStringLiteral("data")));
        return VelmoCommand::run(arguments, environment);
    }

    // Opening with WriteOnly empties an existing file, so the cases below can use one name again
    // and again. The file is flushed and closed when the function returns, before a command reads
    // it. The check is an EXPECT because gtest's ASSERT macros need a function that returns void.
    QString write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(folder().filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
};

// An import is all or nothing. Each bad file has to give exit code 2 and a message with the line
// number, and leave the register empty; a well-formed file then goes through import, export and
// import again.
TEST_P(Commands, ImportNamesTheBadLineAndImportsNothing)
{
    struct Malformed {
        const char* name;
        QByteArray text;
        const char* message;
    };
    const Malformed cases[] = {
        {"fieldCount", "id,model\nA-1,Pump\nA-2,Pump,extra\n", "line 3: 3 fields, the header has 2; nothing is imported"},
        {"unknownField", "id,colour\nA-1,red\n", "line 1: \"colour\" is not a field of a device"},
        {"openQuote", "id,model\nA-1,\"Pump\nA-2,x\n", "line 2: a quoted field is not closed"},
        {"badClass", "id,protection_class\nA-1,I\nA-2,III\n", "line 3: protection_class \"III\" is none of I, II, IP"},
        {"duplicate", "id\nA-1\nA-1\n", "line 3: the device \"A-1\" is on an earlier line too"},
        {"controlCharacter", "id,owner\nA-1,\"x\x1b[31m\"\n", "line 2: owner holds the control character U+001B"},
        {"noId", "model\nPump\n", "line 1: the header names no \"id\" field"},
    };
    for (const Malformed& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandRun run = velmo({QStringLiteral("device"), QStringLiteral("import"), write(QStringLiteral("bad.csv"), c.text)});
        EXPECT_EQ(run.code, 2) << run.error.toStdString();
        EXPECT_NE(run.error.indexOf(QString::fromUtf8(c.message)), -1) << run.error.toStdString();
        // The CSV list of an empty register is its header alone, hence one line break. A device
        // left over from this case or an earlier one would add a second.
        EXPECT_EQ(velmo({QStringLiteral("device"), QStringLiteral("list"), QStringLiteral("--csv")}).output.count(u'\n'), 1)
            << "nothing imported";
    }
    // The good file has what spreadsheets write: a UTF-8 byte order mark, CRLF line ends, a comma
    // and doubled quotes inside a quoted field, and a line break inside another. The mark must not
    // become part of the first field name, or "id" would not be found.
    const QByteArray good = "\xEF\xBB\xBFid,model,notes,interval_months\r\nA-1,\"Pump, \"\"big\"\"\",\"two\r\nlines\",12\r\nA-2,,,\r\n";
    const CommandRun imported = velmo({QStringLiteral("device"), QStringLiteral("import"), write(QStringLiteral("good.csv"), good)});
    EXPECT_EQ(imported.code, 0) << imported.error.toStdString();
    EXPECT_EQ(imported.output, QStringLiteral("imported 2 devices (2 added, 0 changed)\n"));
    const QString exported = folder().filePath(QStringLiteral("out.csv"));
    // The export has to succeed before its file is opened and parsed, so a failure ends the test
    // here.
    ASSERT_EQ(velmo({QStringLiteral("device"), QStringLiteral("export"), QStringLiteral("--csv"), exported}).code, 0);
    QFile file(exported);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::vector<CsvText::Record> records = CsvText::parse(QString::fromUtf8(file.readAll()));
    ASSERT_EQ(records.size(), 3u);
    // The export writes the columns in its own order, not that of the imported file: model is
    // field 3, interval_months field 9 and notes field 11, counted from 0.
    EXPECT_EQ(records[1].fields.value(3), QStringLiteral("Pump, \"big\""));
    EXPECT_EQ(records[1].fields.value(11), QStringLiteral("two\r\nlines"));
    // A-2 came with an empty interval, which is stored as the default of 24 months rather than as
    // zero or nothing.
    EXPECT_EQ(records[2].fields.value(9), QStringLiteral("24"));
    // The exported file is itself a valid import. Both ids are there already, so they count as
    // changed although no value differs.
    const CommandRun again = velmo({QStringLiteral("device"), QStringLiteral("import"), exported});
    EXPECT_EQ(again.output, QStringLiteral("imported 2 devices (0 added, 2 changed)\n")) << again.error.toStdString();
}

// Each call opens the database anew, so what a later command shows was really stored by an earlier
// one. The id has a space and the manufacturer holds SQL text; both must come back letter for
// letter.
TEST_P(Commands, DeviceAddEditShowAndItsRefusals)
{
    EXPECT_EQ(velmo({QStringLiteral("device"), QStringLiteral("add"), QStringLiteral("INV 1"), QStringLiteral("--class"), QStringLiteral("I"),
                     QStringLiteral("--manufacturer"), QStringLiteral("'; DROP TABLE devices; --")})
                  .code,
              0);
    const CommandRun twice = velmo({QStringLiteral("device"), QStringLiteral("add"), QStringLiteral("INV 1")});
    EXPECT_EQ(twice.code, 2);
    EXPECT_EQ(twice.error, QStringLiteral("velmo device: the device \"INV 1\" is there already (velmo device edit changes it)\n"));
    // This edit names only the interval and the procedure. The manufacturer and class checked
    // below come from the add, so an edit must leave the fields it does not name as they were. It
    // also covers the --option=value form beside the form with a space.
    EXPECT_EQ(velmo({QStringLiteral("device"), QStringLiteral("edit"), QStringLiteral("INV 1"), QStringLiteral("--interval=6"),
                     QStringLiteral("--procedure"), QStringLiteral("procedures/p.xml")})
                  .code,
              0);
    const CommandRun shown = velmo({QStringLiteral("device"), QStringLiteral("show"), QStringLiteral("INV 1")});
    EXPECT_NE(shown.output.indexOf(QStringLiteral("manufacturer: '; DROP TABLE devices; --\n")), -1) << shown.output.toStdString();
    EXPECT_NE(shown.output.indexOf(QStringLiteral("interval_months: 6\n")), -1);
    EXPECT_NE(shown.output.indexOf(QStringLiteral("protection_class: I\n")), -1);
    // Found by velmo run --device from any folder.
    EXPECT_NE(shown.output.indexOf(QStringLiteral("procedure: %1\n").arg(QDir::current().absoluteFilePath(QStringLiteral("procedures/p.xml")))), -1)
        << shown.output.toStdString();
    // Positions in the message count from 1: in "a" followed by U+0007 the control character is at
    // position 2.
    const CommandRun control = velmo({QStringLiteral("device"), QStringLiteral("edit"), QStringLiteral("INV 1"), QStringLiteral("--model"),
                                      QStringLiteral("a\x07")});
    EXPECT_EQ(control.code, 2);
    EXPECT_EQ(control.error, QStringLiteral("velmo device: model holds the control character U+0007 (BEL) at position 2\n"));
    const CommandRun unknown = velmo({QStringLiteral("device"), QStringLiteral("add"), QStringLiteral("X"), QStringLiteral("--colour"), QStringLiteral("red")});
    EXPECT_EQ(unknown.code, 2);
    EXPECT_NE(unknown.error.indexOf(QStringLiteral("unknown option \"--colour\"")), -1);
}

// INV-1 gets runs 400, 360 and 1 days ago, stored out of order, and the run of 360 days ago has no
// reading. Order, reference and due dates must therefore come from the start times and not from
// the order of storing.
TEST_P(Commands, HistoryAndDueShowTheRunsNewestFirst)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    {
        // The test's own connection lives only in this block and is closed before the commands
        // open the same database.
        const auto database = open();
        for (const char* id : {"OLD", "NEVER", "FRESH", "INV-1"}) {
            DeviceRecord device;
            device.setField(QStringLiteral("id"), QString::fromLatin1(id));
            device.intervalMonths = 12;
            database->addDevice(device);
        }
        database->beginRun(run_making::run(QStringLiteral("OLD"), now.addDays(-800)));
        database->beginRun(run_making::run(QStringLiteral("FRESH"), now.addDays(-10)));
        database->beginRun(run_making::run(QStringLiteral("INV-1"), now.addDays(-360)));
        RunRecord first = run_making::run(QStringLiteral("INV-1"), now.addDays(-400));
        database->beginRun(first);
        // The oldest reading of INV-1, 100 uA, is the one that later values are compared with as
        // the reference.
        database->storeReading(first.id, run_making::reading(QStringLiteral("1"), 610, 1, QStringLiteral("100"), QStringLiteral("uA"), std::nullopt, 500));
        RunRecord second = run_making::run(QStringLiteral("INV-1"), now.addDays(-1));
        second.verdict = QStringLiteral("failed");
        database->beginRun(second);
        database->storeReading(second.id, run_making::reading(QStringLiteral("1"), 610, 1, QStringLiteral("470"), QStringLiteral("uA"), std::nullopt, 500));
    }
    const CommandRun csv = velmo({QStringLiteral("history"), QStringLiteral("INV-1"), QStringLiteral("--csv")});
    ASSERT_EQ(csv.code, 0) << csv.error.toStdString();
    const std::vector<CsvText::Record> rows = CsvText::parse(csv.output);
    // The CSV has a header and one row for each reading, so the three runs give two rows after it.
    // The text form further down counts the runs themselves and says 3.
    ASSERT_EQ(rows.size(), 3u) << csv.output.toStdString();
    EXPECT_EQ(rows[0].fields.join(u','), QStringLiteral("run_id,started,verdict,technician,test_id,element,value,unit,status,previous,"
                                                        "reference,change,warnings"));
    // Fields 2 to 11 of the newest row. Previous and reference are both 100, because the run
    // between has no reading and is passed over; the change is 470 - 100 = 370.
    EXPECT_EQ(rows[1].fields.mid(2, 10).join(u','), QStringLiteral("failed,Anna Test,610,test 610,470,uA,passed,100,100,370"));
    // 470 of 500 uA is 94 %: the reading still passes, but it is close enough to the limit for a
    // warning.
    EXPECT_NE(rows[1].fields[12].indexOf(QStringLiteral("470 is 94 % of the high limit 500 uA of EN 62353")), -1);
    EXPECT_NE(rows[1].fields[12].indexOf(QStringLiteral("changed by +370 uA")), -1);
    // Fields 9 to 12 of the oldest row: no previous value, itself as the reference of 100, a
    // change of 0 and no warning.
    EXPECT_EQ(rows[2].fields.mid(9, 4).join(u','), QStringLiteral(",100,0,"));
    const CommandRun text = velmo({QStringLiteral("history"), QStringLiteral("INV-1")});
    EXPECT_TRUE(text.output.startsWith(QStringLiteral("device INV-1: 3 runs, reference "))) << text.output.toStdString();
    const CommandRun json = velmo({QStringLiteral("history"), QStringLiteral("INV-1"), QStringLiteral("--json")});
    EXPECT_NE(json.output.indexOf(QStringLiteral("\"change_from_reference\": 370")), -1) << json.output.toStdString();

    const CommandRun due = velmo({QStringLiteral("due"), QStringLiteral("--csv")});
    ASSERT_EQ(due.code, 0) << due.error.toStdString();
    QStringList ids;
    for (const CsvText::Record& row : CsvText::parse(due.output)) ids.append(row.fields.value(0));
    // With an interval of 12 months, OLD was due about 435 days ago, and NEVER has no run at all
    // and comes first. FRESH and INV-1 were tested within the last days and are not due yet; the
    // first id is the header's.
    EXPECT_EQ(ids, (QStringList{QStringLiteral("id"), QStringLiteral("NEVER"), QStringLiteral("OLD")}));
    // FRESH was tested 10 days ago and falls due in about 355 days, which is inside the 400 asked
    // for.
    const CommandRun within = velmo({QStringLiteral("due"), QStringLiteral("--within"), QStringLiteral("400")});
    EXPECT_NE(within.output.indexOf(QStringLiteral("\nFRESH\t")), -1) << within.output.toStdString();
    EXPECT_NE(within.output.indexOf(QStringLiteral("NEVER\tnow\tnever")), -1) << within.output.toStdString();

    const CommandRun exported = velmo({QStringLiteral("results"), QStringLiteral("export"), QStringLiteral("--since"),
                                       now.addDays(-2).date().toString(Qt::ISODate), QStringLiteral("--csv"), QStringLiteral("-")});
    ASSERT_EQ(exported.code, 0) << exported.error.toStdString();
    const std::vector<CsvText::Record> readings = CsvText::parse(exported.output);
    // Only the run of yesterday began after the date given, so the export has the header and its
    // one reading.
    ASSERT_EQ(readings.size(), 2u) << exported.output.toStdString();
    EXPECT_EQ(readings[1].fields.value(22), QStringLiteral("470"));
    EXPECT_EQ(readings[1].fields.value(24), QStringLiteral("EN 62353: <= 500 uA"));
}

VELMO_BOTH_BACKENDS(Commands);

} // namespace
