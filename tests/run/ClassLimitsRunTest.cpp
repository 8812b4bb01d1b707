// velmo run and velmo create by the device's protection class and applied part, with the shipped
// standards file (EN 62353: patient leakage at most 5000 uA for type BF, 50 uA for type CF;
// insulation of class I at least 2 MOhm, of class II 7 MOhm): a reading that a BF device passes
// fails a CF device, whether the run is told its kind or reads it from the device's record; what is
// not known is judged by the strictest limit, and the run says so.
#include "VelmoRun.h"

#include <QRegularExpression>

#include <map>
#include <ostream>

namespace {

// Lines of standard error about the limits the run or the command judges by.
QStringList limitLines(const QString& error, const char* command)
{
    QStringList lines;
    for (const QString& line : error.split(u'\n', Qt::SkipEmptyParts))
        if (line.startsWith(QLatin1String(command)) && line.contains(QStringLiteral("limit"))) lines.append(line);
    return lines;
}

// The attributes of the "EN 62353" limit of each test of a stored element, by test number.
std::map<int, QString> en62353Limits(const QString& stored)
{
    static const QRegularExpression kTestId(QStringLiteral("^[^>]*TestID=\"(\\d+)\""));
    static const QRegularExpression kLimit(QStringLiteral("AlphaName=\"EN 62353\"[^>]*>\\s*<Limit ([^>]*)/>"));
    std::map<int, QString> limits;
    for (const QString& test : stored.split(QStringLiteral("<TestElement")).mid(1)) {
        const QRegularExpressionMatch id = kTestId.match(test);
        const QRegularExpressionMatch limit = kLimit.match(test);
        if (id.hasMatch() && limit.hasMatch()) limits[id.captured(1).toInt()] = limit.captured(1).trimmed();
    }
    return limits;
}

constexpr const char* kCf50 = R"(Key="NO LIMIT KEY" Unit="uA" High="50")";
constexpr const char* kBf5000 = R"(Key="NO LIMIT KEY" Unit="uA" High="5000")";
constexpr const char* kClassI = R"(Key="NO LIMIT KEY" Unit="MOhm" Low="2")";
constexpr const char* kClassII = R"(Key="NO LIMIT KEY" Unit="MOhm" Low="7")";

struct KindRunCase {
    const char* name;
    // The applied part velmo create made the procedure for (sequence 2000: class I equipment).
    const char* madeFor;
    QStringList options;
    int exitCode;
    QString patientLeakage; // the outcome of test 910, the fifth
    QStringList lines;      // of standard error about limits
    const char* judgedBy;   // the limit test 910 holds in the results file
};

void PrintTo(const KindRunCase& c, std::ostream* os)
{
    *os << c.name;
}

const KindRunCase kKindRunCases[] = {
    {"TypeBFPasses", "BF", {"--class", "I", "--applied-part", "BF"}, 0, "passed", {}, kBf5000},
    {"TypeCFFails",
     "BF",
     {"--class", "I", "--applied-part", "cf"},
     1,
     "failed",
     {"velmo run: the limit of \"EN 62353\" for this device, at most 50 uA, is stricter than the own limit of element 1.2.3 (TestID 910): judged by it"},
     kCf50},
    {"TheRecordOfATypeCFDevice",
     "BF",
     {"--device", "CF-7"},
     1,
     "failed",
     {"velmo run: the limit of \"EN 62353\" for this device, at most 50 uA, is stricter than the own limit of element 1.2.3 (TestID 910): judged by it"},
     kCf50},
    {"NothingKnownIsJudgedByTheStrictest",
     "BF",
     {},
     1,
     "failed",
     {"velmo run: the device's protection class and applied part are not known (--class, --applied-part): the limits of "
      "families \"ISO\", \"PLC\" differ by them, and the strictest are taken"},
     kCf50},
    // A limit of the procedure's own that is stricter than the device's stays.
    {"AProcedureForTypeCFStaysStrict", "CF", {"--class", "I", "--applied-part", "BF"}, 1, "failed", {}, kCf50},
};

class KindRunTest : public VelmoRunTest, public testing::WithParamInterface<KindRunCase> {};

TEST_P(KindRunTest, JudgesByTheDevicesLimitWhereItIsStricter)
{
    const KindRunCase& c = GetParam();
    ASSERT_EQ(velmo({"create", "2000", "--out", path("p.xml"), "--class", "I", "--applied-part", c.madeFor}).code, 0);
    ASSERT_EQ(velmo({"device", "add", "CF-7", "--class", "I", "--applied-part", "CF"}).code, 0);
    // 100 uA: within type BF's limit, above type CF's.
    const QString scenario = writeFile(QStringLiteral("leaky.scn"), "reading 910 100\n");
    const CommandRun run =
        velmo(QStringList{"run", path("p.xml"), "--standard", "EN 62353", "--operator", "auto", "--simulate", scenario} + c.options);
    EXPECT_EQ(run.code, c.exitCode) << run.output.toStdString() << run.error.toStdString();
    EXPECT_EQ(limitLines(run.error, "velmo run: "), c.lines) << run.error.toStdString();

    // By their places: 410, 1010, 610, 710, 910.
    const std::map<int, QString> outcome = outcomes(loadResults(path("p.results.xml")));
    ASSERT_EQ(outcome.size(), 5u);
    EXPECT_EQ(outcome.at(5), c.patientLeakage);
    for (const int passing : {1, 2, 3, 4}) EXPECT_EQ(outcome.at(passing), u"passed") << passing;
    EXPECT_EQ(en62353Limits(readFile(QStringLiteral("p.results.xml"))).at(910), QLatin1String(c.judgedBy));
}

INSTANTIATE_TEST_SUITE_P(Kinds, KindRunTest, testing::ValuesIn(kKindRunCases),
                         [](const testing::TestParamInfo<KindRunCase>& info) { return std::string(info.param.name); });

TEST_F(VelmoRunTest, CreateFillsTheLimitsOfTheDevicesKind)
{
    const struct {
        const char* name;
        QStringList options;
        const char* insulation;
        const char* patientLeakage;
        QStringList lines;
    } cases[] = {
        {"ClassIIWithTypeBF", {"--class", "II", "--applied-part", "bf"}, kClassII, kBf5000, {}},
        {"ClassIWithTypeCF", {"--class", "I", "--applied-part", "CF"}, kClassI, kCf50, {}},
        {"ClassIAlone",
         {"--class", "I"},
         kClassI,
         kCf50,
         {"velmo create: the device's applied part is not known (--applied-part): the limits of family \"PLC\" differ by it, and "
          "the strictest are taken"}},
        {"TypeBFAlone",
         {"--applied-part", "BF"},
         kClassII,
         kBf5000,
         {"velmo create: the device's protection class is not known (--class): the limits of family \"ISO\" differ by it, and "
          "the strictest are taken"}},
        {"NothingKnown",
         {},
         kClassII,
         kCf50,
         {"velmo create: the device's protection class and applied part are not known (--class, --applied-part): the limits of "
          "families \"ISO\", \"PLC\" differ by them, and the strictest are taken"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString out = path(QStringLiteral("%1.xml").arg(QLatin1String(c.name)));
        const CommandRun run = velmo(QStringList{"create", "2000", "--out", out} + c.options);
        ASSERT_EQ(run.code, 0) << run.error.toStdString();
        EXPECT_EQ(limitLines(run.error, "velmo create: "), c.lines) << run.error.toStdString();
        const std::map<int, QString> limits = en62353Limits(readFile(out));
        ASSERT_EQ(limits.size(), 5u);
        EXPECT_EQ(limits.at(1010), QLatin1String(c.insulation));
        EXPECT_EQ(limits.at(910), QLatin1String(c.patientLeakage));
        // What depends on neither is the same for every device.
        EXPECT_EQ(limits.at(410), QStringLiteral(R"(Key="NO LIMIT KEY" Unit="mOhm" High="300")"));
        EXPECT_EQ(limits.at(610), QStringLiteral(R"(Key="NO LIMIT KEY" Unit="uA" High="500")"));
    }

    const struct {
        QStringList options;
        const char* message;
    } wrong[] = {
        {{"--class", "III"}, "velmo create: --class \"III\" is none of I, II, IP"},
        {{"--applied-part", "C"}, "velmo create: --applied-part \"C\" is none of none, B, BF, CF"},
        {{"--class", "I", "--class", "II"}, "usage: velmo create"},
    };
    for (const auto& c : wrong) {
        SCOPED_TRACE(c.message);
        const CommandRun run = velmo(QStringList{"create", "2000", "--out", path("wrong.xml")} + c.options);
        EXPECT_EQ(run.code, 2);
        EXPECT_TRUE(run.error.contains(QLatin1String(c.message))) << run.error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(path("wrong.xml")));
    }
}

} // namespace
