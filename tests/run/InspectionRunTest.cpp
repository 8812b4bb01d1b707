// The visual inspection and functional check that the example procedures begin with, in a run of
// the grouped class II example as shipped against vorn-sim: the operator's script answers its items
// in the inspection window, and what it answered reaches the progress line, the run's verdict, the
// results file, the report and the results history.
#include "VelmoRun.h"

#include "workbench/framework/ElementCore.h"
#include "workbench/framework/FrameworkXml.h"
#include "workbench/inspection/InspectionElement.h"
#include "workbench/services/xml/XmlDocument.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Takes an inspection from the operator's script to what is stored, once per table row, and reads
// the results file in two ways: storedInspection walks the XML itself, and loadResults goes
// through the host's loader. inspectionReadings adds the history's view by running a second
// command, the JSON export. An InspectionCase holds the script and what these must agree on, and
// its name also becomes the test's name. Two further tests stand outside the table: an abort, and
// an inspection built with velmo create.
struct InspectionCase {
    const char* name;
    const char* script;
    int code;
    // The inspection's outcome as the results file gives it back, and its stored status.
    const char* outcome;
    int status;
    // The stored answer of each of the five items, "Value" then "Remark".
    std::array<std::pair<const char*, const char*>, 5> answers;
    // In the inspection's progress line.
    const char* line;
    const char* overall;
};

// GoogleTest finds this overload through the argument's namespace and prints the name in a failure
// in place of the struct's raw bytes.
void PrintTo(const InspectionCase& c, std::ostream* os)
{
    *os << c.name;
}

constexpr std::pair<const char*, const char*> kPassed{"passed", ""};

// Items the script leaves out are answered passed: in the second case only items 2 and 4 have
// lines, and 1, 3 and 5 are stored as passed. One failed item fails the inspection, na items
// beside it change nothing, and an inspection with only na items is itself na (status 3). That
// last case still ends with exit code 0, since an inspection that does not apply does not fail the
// run.
const InspectionCase kInspectionCases[] = {
    {"AutoAnswersEveryItemPassed", "", 0, "passed", 1, {kPassed, kPassed, kPassed, kPassed, kPassed},
     "passed", "Overall result: passed"},
    {"AFailedItemFailsTheInspectionAndTheRun",
     "check 2 failed insulation cut at the plug\ncheck 4 na no accessories belong to it\n", 1, "failed", 2,
     {kPassed, std::pair{"failed", "insulation cut at the plug"}, kPassed, std::pair{"na", "no accessories belong to it"}, kPassed},
     "failed: item 2 \"Mains cord and plug: undamaged, strain relief holds\" failed: insulation cut at the plug",
     "Overall result: failed"},
    {"NotApplicableItemsCountNeitherWay", "check 3 na\ncheck 4 na\ncheck 5 passed works on mains and battery\n", 0, "passed", 1,
     {kPassed, kPassed, std::pair{"na", ""}, std::pair{"na", ""}, std::pair{"passed", "works on mains and battery"}},
     "passed", "Overall result: passed"},
    {"EveryItemNotApplicableIsNoPass", "check 1 na\ncheck 2 na\ncheck 3 na\ncheck 4 na\ncheck 5 na\n", 0, "na", 3,
     {std::pair{"na", ""}, std::pair{"na", ""}, std::pair{"na", ""}, std::pair{"na", ""}, std::pair{"na", ""}},
     "not applicable", "Overall result: passed"},
};

class InspectionRunTest : public VelmoRunTest, public testing::WithParamInterface<InspectionCase> {
protected:
    // The stored inspection of a results file: its status and its answers, "Value" and "Remark".
    struct Stored {
        // Stays -1 when the file cannot be read or holds no status, a value no case expects.
        int status = -1;
        std::vector<std::pair<QString, QString>> answers;
    };

    // Looks for the inspection among the children of the root, then for its result part, then for
    // the status and answers in it. Two inspections in one file would have their answers joined
    // and the later status kept, so it suits procedures with one. On a load failure it returns the
    // empty Stored, which the caller's comparisons then report.
    Stored storedInspection(const QString& file) const
    {
        Stored stored;
        const ComPtr<workbench::XmlDocument> document = make<workbench::XmlDocument>();
        if (FAILED(document->loadFile(file))) return stored;
        ComPtr<IXmlElement> root;
        if (FAILED(document->get_DocumentElement(root.put())) || !root) return stored;
        using workbench::fwxml::attribute;
        using workbench::fwxml::childElements;
        using workbench::fwxml::nameOf;
        for (const ComPtr<IXmlElement>& element : childElements(root.get())) {
            if (attribute(element.get(), u"PlugInID") != std::u16string(u"Velmo")) continue;
            for (const ComPtr<IXmlElement>& part : childElements(element.get())) {
                if (nameOf(part.get()) != workbench::ElementCore::result_name) continue;
                for (const ComPtr<IXmlElement>& child : childElements(part.get())) {
                    if (nameOf(child.get()) == u"Status") {
                        Bstr text;
                        if (SUCCEEDED(child->get_Text(text.put()))) stored.status = QString::fromStdU16String(text.str()).toInt();
                    }
                    // An attribute that is absent reads as an empty string, so an answer stored
                    // without a remark equals the "" of the table.
                    if (nameOf(child.get()) == u"Answer")
                        stored.answers.emplace_back(QString::fromStdU16String(attribute(child.get(), u"Value").value_or(u"")),
                                                    QString::fromStdU16String(attribute(child.get(), u"Remark").value_or(u"")));
                }
            }
        }
        return stored;
    }

    // The readings the results history exported for the run's inspection: its own and its items'.
    QJsonArray inspectionReadings() const
    {
        const QString file = path(QStringLiteral("export.json"));
        const CommandRun exported = velmo({"results", "export", "--json", file});
        EXPECT_EQ(exported.code, 0) << exported.error.toStdString();
        const QJsonArray runs = QJsonDocument::fromJson(readFile(file).toUtf8()).object().value(u"runs").toArray();
        EXPECT_EQ(runs.size(), 1);
        QJsonArray found;
        for (const QJsonValue reading : runs.first().toObject().value(u"readings").toArray()) {
            const QString place = reading.toObject().value(u"element_path").toString();
            // The slash is part of the prefix so that places such as 10 or 11 are not taken for
            // items of element 1. The order of the export is kept, and the caller relies on it:
            // the inspection first, then its items.
            if (place == u"1" || place.startsWith(u"1/")) found.append(reading);
        }
        return found;
    }
};

TEST_P(InspectionRunTest, TheOperatorsAnswersAreItsVerdictAndAreStored)
{
    const InspectionCase& c = GetParam();
    const QString file = procedureAsShipped(QStringLiteral("class2-b.xml"));
    // An empty script selects the auto operator; otherwise the text goes to a file whose path is
    // passed in its place.
    const QString operatorMode = *c.script ? writeFile(QStringLiteral("operator.txt"), c.script) : QStringLiteral("auto");
    const CommandRun run = velmo({"run", file, "--standard", "EN 62353", "--operator", operatorMode, "--simulate",
                                  scenario(QStringLiteral("class2-pass.scn")), "--report", path("report.html")});
    ASSERT_EQ(run.code, c.code) << run.output.toStdString() << run.error.toStdString();

    // The progress line of the inspection, the first of the procedure's six tests.
    const QStringList lines = run.output.split(u'\n');
    const auto inspectionLine = std::find_if(lines.begin(), lines.end(), [](const QString& line) { return line.startsWith(u"[1/6]"); });
    ASSERT_NE(inspectionLine, lines.end()) << run.output.toStdString();
    EXPECT_TRUE(inspectionLine->contains(u"Visual inspection and functional check")) << inspectionLine->toStdString();
    // The line has to end with the expected text, so when an item failed its remark is the last
    // thing on the line.
    EXPECT_TRUE(inspectionLine->trimmed().endsWith(QString::fromUtf8(c.line))) << inspectionLine->toStdString();
    EXPECT_TRUE(run.output.contains(QString::fromLatin1(c.overall))) << run.output.toStdString();

    const QString results = path("class2-b.results.xml");
    const Stored stored = storedInspection(results);
    EXPECT_EQ(stored.status, c.status);
    // An ASSERT, since the loop below indexes stored.answers by the table's five entries and would
    // read past the end of a shorter vector.
    ASSERT_EQ(stored.answers.size(), c.answers.size());
    for (std::size_t index = 0; index < c.answers.size(); ++index) {
        SCOPED_TRACE(index + 1);
        EXPECT_EQ(stored.answers[index].first, QString::fromLatin1(c.answers[index].first));
        EXPECT_EQ(stored.answers[index].second, QString::fromLatin1(c.answers[index].second));
    }
    // Read back through the host's loader, the stored answers judge it as the run did.
    const std::vector<workbench::ResultRow> rows = loadResults(results);
    ASSERT_FALSE(rows.empty());
    EXPECT_TRUE(rows.front().inspection);
    EXPECT_EQ(workbench::outcomeName(rows.front().outcome), QString::fromLatin1(c.outcome));
    EXPECT_EQ(rows.front().checks.size(), c.answers.size());

    // The report lists each item with its answer and remark.
    const QString html = readFile(path("report.html"));
    EXPECT_TRUE(html.contains(QStringLiteral("Labels and markings: present and legible")));
    for (const auto& [value, remark] : c.answers)
        if (*remark) {
            // Empty remarks are skipped because contains is true for an empty string and would
            // prove nothing.
            EXPECT_TRUE(html.contains(QString::fromUtf8(remark))) << remark;
        }

    // The history keeps the inspection and each item below it, the remark as the item's cause.
    const QJsonArray readings = inspectionReadings();
    // Five items and the inspection itself make 6 readings. Index 0 is the inspection, so item n
    // stands at readings[n] and has the place 1/n.
    ASSERT_EQ(readings.size(), 1 + static_cast<qsizetype>(c.answers.size()));
    EXPECT_EQ(readings[0].toObject().value(u"status").toInt(), c.status);
    EXPECT_EQ(readings[0].toObject().value(u"test_id").toInt(), 0) << "no tester's test";
    for (std::size_t index = 0; index < c.answers.size(); ++index) {
        SCOPED_TRACE(index + 1);
        const QJsonObject item = readings[static_cast<qsizetype>(index + 1)].toObject();
        EXPECT_EQ(item.value(u"element_path").toString(), QStringLiteral("1/%1").arg(index + 1));
        const QString value = QString::fromLatin1(c.answers[index].first);
        // Items use the same numbers as the inspection's own status: 1 passed, 2 failed, 3 na.
        EXPECT_EQ(item.value(u"status").toInt(), value == u"passed" ? 1 : value == u"failed" ? 2 : 3);
        EXPECT_EQ(item.value(u"cause").toString(), QString::fromUtf8(c.answers[index].second));
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, InspectionRunTest, testing::ValuesIn(kInspectionCases),
                         [](const testing::TestParamInfo<InspectionCase>& info) { return std::string(info.param.name); });

TEST_F(VelmoRunTest, AnAbortedInspectionEndsTheRunBeforeTheTesterIsAsked)
{
    const QString file = procedureAsShipped(QStringLiteral("class1-bf-stepwise.xml"));
    // The first line names an item the inspection does not have, which is reported and does not
    // end the run. The second fails item 1, and the abort after it must prevail: the outcome is
    // aborted, not failed.
    const QString script = writeFile(QStringLiteral("operator.txt"), "check 9 failed\ncheck 1 failed cracked\nabort yes\n");
    const CommandRun run = velmo({"run", file, "--standard", "EN 62353", "--operator", script, "--simulate",
                                  scenario(QStringLiteral("class1-pass.scn")), "--sim-log", path("sim.log")});
    EXPECT_EQ(run.code, 1) << run.output.toStdString() << run.error.toStdString();
    EXPECT_TRUE(run.error.contains(QStringLiteral("operator script line 1: the inspection has no item 9"))) << run.error.toStdString();
    const QString results = path("class1-bf-stepwise.results.xml");
    EXPECT_EQ(storedState(results), QStringLiteral("aborted"));
    std::map<int, QString> expected;
    // The procedure has eight tests: the inspection is number 1, and numbers 2 to 8 are not
    // reached.
    for (int number = 2; number <= 8; ++number) expected[number] = QStringLiteral("notrun");
    expected[1] = QStringLiteral("aborted");
    EXPECT_EQ(outcomes(loadResults(results)), expected);
    EXPECT_EQ(logCount(path("sim.log"), QStringLiteral("RX STST")), 0) << "no test was started on the tester";
}

TEST_F(VelmoRunTest, VelmoCreateMakesAnInspectionOfTheItemsGiven)
{
    const QString file = path(QStringLiteral("inspection.xml"));
    const CommandRun created = velmo({"create", "inspection", "--name", "Sichtprüfung", "--item", "Gehäuse", "--item",
                                      "Netzleitung & Stecker", "--out", file});
    ASSERT_EQ(created.code, 0) << created.error.toStdString();
    // This command and the next are refused, and the output file they name has to survive them,
    // since the run below uses the inspection made by the first command.
    EXPECT_EQ(velmo({"create", "inspection", "--item", "", "--out", file}).code, 2) << "an empty item";
    EXPECT_EQ(velmo({"create", "inspection", "--name", "a", "--name", "b", "--out", file}).code, 2) << "two names";

    const QString script = writeFile(QStringLiteral("operator.txt"), "check 2 failed Stecker lose\n");
    const CommandRun run = velmo({"run", file, "--operator", script, "--simulate", scenario(QStringLiteral("class1-pass.scn"))});
    EXPECT_EQ(run.code, 1) << run.output.toStdString() << run.error.toStdString();
    EXPECT_TRUE(run.output.contains(QString::fromUtf8("failed: item 2 \"Netzleitung & Stecker\" failed: Stecker lose")))
        << run.output.toStdString();
    const std::vector<workbench::ResultRow> rows = loadResults(path("inspection.results.xml"));
    // The inspection is the sole entry of the created procedure, so its failed item alone gives
    // the exit code of 1.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().name, QString::fromUtf8("Sichtprüfung"));
    ASSERT_EQ(rows.front().checks.size(), 2u);
    // The script has no line for item 1, so it is passed by default, as in the table above.
    EXPECT_EQ(rows.front().checks[0].answer, workbench::CheckAnswer::Passed);
    // An ampersand is special in XML, so this also shows that the text is escaped when written and
    // restored when read.
    EXPECT_EQ(rows.front().checks[1].text, QStringLiteral("Netzleitung & Stecker"));
}

} // namespace
