// The command line of `velmo run`: what each form of an option sets, and the one-line message of
// each wrong use.
#include "workbench/run/RunOptions.h"

#include <gtest/gtest.h>

namespace {

using workbench::RunOptions;

TEST(RunOptionsTest, EveryOptionSetsItsField)
{
    // Both spellings are mixed in one list: the value as the next argument ("--dut" style options
    // take either) and the value after "=". A repeated --standard adds to the list in the order
    // given, while a repeated --report is accepted here because the file ending picks the field.
    // "r.pdf" fills pdfReport and "r.HTML" fills htmlReport, so the ending is matched without
    // regard to case and the name keeps its own.
    QString problem;
    const auto options = RunOptions::parse(
        {"proc.xml", "--standard", "EN 62353", "--standard=IEC 60601-1", "--standards", "s.xml", "--dut=Pump 7",
         "--operator", "auto", "--simulate", "fail.scn", "--sim-log", "sim.log", "--results", "out.xml", "--report",
         "r.pdf", "--report=r.HTML", "--junit", "j.xml"},
        problem);
    ASSERT_TRUE(options) << problem.toStdString();
    EXPECT_EQ(options->procedure, u"proc.xml");
    EXPECT_EQ(options->standards, QStringList({"EN 62353", "IEC 60601-1"}));
    EXPECT_EQ(options->standardsFile, u"s.xml");
    EXPECT_EQ(options->device, u"Pump 7");
    EXPECT_TRUE(options->unattended());
    EXPECT_TRUE(options->simulate);
    EXPECT_EQ(options->scenario, u"fail.scn");
    EXPECT_EQ(options->simulatorLog, u"sim.log");
    EXPECT_EQ(options->results, u"out.xml");
    EXPECT_EQ(options->pdfReport, u"r.pdf");
    EXPECT_EQ(options->htmlReport, u"r.HTML");
    EXPECT_EQ(options->junit, u"j.xml");
}

TEST(RunOptionsTest, DefaultsAndTheOptionalScenario)
{
    struct Case {
        QStringList arguments;
        QString procedure;
        bool simulate;
        QString scenario;
    };
    const Case cases[] = {
        {{"a/proc.xml"}, "a/proc.xml", false, ""},
        {{"proc.XML"}, "proc.XML", false, ""},
        {{"procedure"}, "procedure", false, ""},
        // --simulate takes the next argument only when it is a scenario file.
        {{"--simulate", "proc.xml"}, "proc.xml", true, ""},
        {{"proc.xml", "--simulate"}, "proc.xml", true, ""},
        {{"--simulate", "x.scn", "proc.xml"}, "proc.xml", true, "x.scn"},
        {{"--simulate=other", "proc.xml"}, "proc.xml", true, "other"},
        // A device's run may leave out the procedure: the device has one.
        {{"--device", "ESU-0042", "--simulate"}, "", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        QString problem;
        const auto options = RunOptions::parse(c.arguments, problem);
        ASSERT_TRUE(options) << problem.toStdString();
        EXPECT_EQ(options->procedure, c.procedure);
        EXPECT_EQ(options->simulate, c.simulate);
        EXPECT_EQ(options->scenario, c.scenario);
        // The run chooses a file of its own.
        EXPECT_TRUE(options->results.isEmpty());
        EXPECT_TRUE(options->operatorMode.isEmpty());
        EXPECT_TRUE(options->standards.isEmpty());
    }
}

TEST(RunOptionsTest, WrongUseIsOneLineNamingTheCause)
{
    struct Case {
        QStringList arguments;
        const char* message;
    };
    const Case cases[] = {
        {{}, "no procedure file given (nor a --device whose procedure to run)"},
        {{"--technician", "A. Tester"}, "no procedure file given (nor a --device whose procedure to run)"},
        {{"a.xml", "--device"}, "--device needs a value"},
        {{"a.xml", "--device", "x", "--device", "y"}, "--device given twice"},
        {{"a.xml", "b.xml"}, "one procedure only (\"a.xml\" and \"b.xml\")"},
        {{"a.xml", "--colour"}, "unknown option \"--colour\""},
        {{"a.xml", "--dut"}, "--dut needs a value"},
        {{"a.xml", "--dut="}, "--dut needs a value"},
        {{"a.xml", "--standard="}, "--standard needs a name"},
        {{"a.xml", "--report", "r.txt"}, "the report \"r.txt\" must end in .pdf or .html"},
        {{"a.xml", "--report", "a.pdf", "--report", "b.pdf"}, "--report pdf given twice"},
        {{"a.xml", "--results", "x", "--results", "y"}, "--results given twice"},
        {{"a.xml", "--simulate", "--simulate"}, "--simulate given twice"},
        {{"a.xml", "--sim-log", "l"}, "--sim-log needs --simulate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        QString problem;
        EXPECT_FALSE(RunOptions::parse(c.arguments, problem));
        EXPECT_EQ(problem.toStdString(), c.message);
    }
}

TEST(RunOptionsTest, UsageNamesEveryOption)
{
    const QString usage = RunOptions::usageText();
    for (const char* option : {"--standard NAME", "--standards FILE", "--dut TEXT", "--operator auto", "--operator SCRIPT",
                               "--simulate", "--sim-log", "--results FILE", "--device ID", "--technician NAME", "--database URL", "--report FILE.pdf|FILE.html", "--junit FILE",
                               "run, stop, next, prev, skip", "abort yes|no, calibrate SERIAL, wait MS, expect STATUS",
                               "check N passed|failed|na [REMARK]"})
        EXPECT_TRUE(usage.contains(QLatin1String(option))) << option;
}

} // namespace

TEST(RunOptionsTest, ARunsOwnResultsFileNamesItsDateDeviceAndId)
{
    struct Case {
        const char* device;
        const char* name;
    };
    const Case cases[] = {
        {"ESU-0042", "2027-01-02_ESU-0042_ID.results.xml"},
        {"", "2027-01-02_device_ID.results.xml"},
        // Nothing of the device can leave the folder or hide the file.
        {"../../etc/x", "2027-01-02_device.._.._etc_x_ID.results.xml"},
        {".hidden", "2027-01-02_device.hidden_ID.results.xml"},
        {"Gerät 7/a b", "2027-01-02_Ger_t_7_a_b_ID.results.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        EXPECT_EQ(RunOptions::defaultResultsPath(QStringLiteral("/runs"), QDate(2027, 1, 2), QString::fromUtf8(c.device), QStringLiteral("ID")),
                  QStringLiteral("/runs/") + QLatin1String(c.name));
    }
    EXPECT_EQ(RunOptions::defaultResultsPath(QStringLiteral("/r"), QDate(2027, 1, 2), QString(200, u'x'), QStringLiteral("ID")).size(),
              QStringLiteral("/r/2027-01-02__ID.results.xml").size() + 64);
}
