// The visual inspection and functional check: the verdict of its answers, its window as the
// operator meets it, and the element as the host makes, performs, stores and loads it.
#include "ModalScript.h"

#include "workbench/framework/ElementLoader.h"
#include "workbench/inspection/Checklist.h"
#include "workbench/inspection/InspectionElement.h"
#include "workbench/inspection/InspectionWindow.h"
#include "workbench/run/RunSetup.h"
#include "workbench/services/xml/XmlDocument.h"

#include "platform/automation/Bstr.h"

#include <QAbstractButton>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using workbench::CheckAnswer;
using workbench::CheckItem;
using workbench::Checklist;

namespace {

// Checks the inspection at three levels, each building on the one before. A table of cases fixes
// how a list of answers becomes one verdict; the window is then driven with real mouse and key
// events, and its answers are read back. Last, an element is loaded from XML, performed with a
// scripted operator, saved, loaded again and aborted, so that answers are followed through the
// whole round trip. The short constants keep the tables readable.
constexpr CheckAnswer P = CheckAnswer::Passed;
constexpr CheckAnswer F = CheckAnswer::Failed;
constexpr CheckAnswer N = CheckAnswer::NotApplicable;
constexpr CheckAnswer U = CheckAnswer::None;

struct VerdictCase {
    // Also becomes the last part of the test's name, so it must be unique and hold only characters
    // that gtest accepts there.
    const char* name;
    std::vector<CheckAnswer> answers;
    ResultStatus status;
};

// gtest calls this when it describes a parameter, so that a failure shows the case's name instead
// of raw bytes.
void PrintTo(const VerdictCase& c, std::ostream* os) { *os << c.name; }

class ChecklistVerdictTest : public testing::TestWithParam<VerdictCase> {};

TEST_P(ChecklistVerdictTest, FollowsTheAnswers)
{
    std::vector<CheckItem> items;
    // Text and remark are the same for each item, so only the answers and their number can decide
    // the verdict.
    for (const CheckAnswer answer : GetParam().answers) items.push_back({QStringLiteral("item"), answer, {}});
    EXPECT_EQ(Checklist::statusOf(items), GetParam().status);
}

// The cases fix an order of precedence: a failure wins over everything, then an open item prevents
// a verdict, then a single pass is enough, and not applicable results only when all items are. So
// {U, F} is Failed, {P, U, P} is NotRun and {P, N, N} is Passed. An empty list counts as not run,
// not as passed.
const VerdictCase kVerdictCases[] = {
    {"EveryItemPassed", {P, P, P}, ResultStatus::Passed},
    {"NotApplicableBesideAPass", {P, N, N}, ResultStatus::Passed},
    {"OneFailedItem", {P, F, P}, ResultStatus::Failed},
    {"AFailureOutweighsAnOpenItem", {U, F}, ResultStatus::Failed},
    {"AnOpenItemIsNoVerdict", {P, U, P}, ResultStatus::NotRun},
    {"EveryItemNotApplicable", {N, N}, ResultStatus::NotApplicable},
    {"NoItems", {}, ResultStatus::NotRun},
};

INSTANTIATE_TEST_SUITE_P(Answers, ChecklistVerdictTest, testing::ValuesIn(kVerdictCases),
                         [](const testing::TestParamInfo<VerdictCase>& info) { return std::string(info.param.name); });

// The same texts, in the same order, stand in kStoredInspection; the element test compares the
// two, so change them together.
const QStringList kItems = {QStringLiteral("Enclosure: no cracks, dents or loose parts"),
                            QStringLiteral("Mains cord and plug: undamaged, strain relief holds"),
                            QStringLiteral("Labels and markings: present and legible")};

// Searches the whole widget tree by object name. A widget of that name but of another type is also
// not found; the null is recorded as a failure and returned, and the test runs on.
template <class T>
T* child(QWidget* window, const QString& name)
{
    T* found = window->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

// The scale factor is part of the file name, as in inspection-open-x1.png, so runs at different
// scales do not overwrite each other's pictures. A failed ASSERT leaves only this function: the
// test is marked failed but continues.
void savePicture(QWidget* window, const char* name)
{
    const QString folder = qEnvironmentVariableIsSet("VELMO_PICTURES_DIR") ? qEnvironmentVariable("VELMO_PICTURES_DIR")
                                                                           : QStringLiteral(VELMO_TEST_PICTURES);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariable("QT_SCALE_FACTOR") : QStringLiteral("1");
    EXPECT_TRUE(window->grab().save(QDir(folder).filePath(QStringLiteral("%1-x%2.png").arg(QLatin1String(name), scale))));
}

TEST(InspectionWindowTest, OffersOkOnceEveryItemIsAnsweredAndGivesTheAnswers)
{
    std::vector<CheckItem> items;
    for (const QString& text : kItems) items.push_back({text, U, {}});
    workbench::InspectionWindow window(QStringLiteral("Visual inspection and functional check"), items);
    window.show();
    // The window must be on screen before it is grabbed and clicked.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    savePicture(&window, "inspection-open");

    auto* ok = child<QAbstractButton>(&window, QStringLiteral("cmdOK"));
    ASSERT_TRUE(ok && child<QAbstractButton>(&window, QStringLiteral("cmdAbort")));
    EXPECT_EQ(child<QWidget>(&window, QStringLiteral("lblItem2"))->property("text").toString(),
              QStringLiteral("2. Mains cord and plug: undamaged, strain relief holds"));
    // The person's way: a click on each choice, the remark typed.
    const std::pair<const char*, const char*> clicks[] = {
        {"optPassed1", ""}, {"optFailed2", "insulation cut at the plug"}, {"optPassed3", ""}, {"optNotApplicable3", "no labels"}};
    // Four clicks for three items: before indexes 0, 1 and 2 something is still open and OK must
    // be disabled. The fourth click changes item 3 from passed to not applicable, and OK must stay
    // enabled.
    for (std::size_t index = 0; index < std::size(clicks); ++index) {
        SCOPED_TRACE(clicks[index].first);
        EXPECT_EQ(ok->isEnabled(), index > 2) << "every item is answered once the third is";
        auto* choice = child<QRadioButton>(&window, QString::fromLatin1(clicks[index].first));
        ASSERT_TRUE(choice);
        // Aims 8 pixels from the left edge at mid height, where the button's indicator is, because
        // the middle of a wide button may lie outside the area that reacts.
        QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(8, choice->height() / 2));
        EXPECT_TRUE(choice->isChecked());
        if (*clicks[index].second) {
            // The last character is the item number, so optFailed2 leads to txtRemark2. This holds
            // for numbers of one digit only.
            const QString number = QString::fromLatin1(clicks[index].first).right(1);
            auto* remark = child<QLineEdit>(&window, QStringLiteral("txtRemark") + number);
            ASSERT_TRUE(remark);
            QTest::keyClicks(remark, QString::fromLatin1(clicks[index].second));
        }
    }
    EXPECT_TRUE(ok->isEnabled());
    savePicture(&window, "inspection-answered");

    const std::vector<CheckItem> answers = window.answers();
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0].answer, P);
    EXPECT_EQ(answers[1].answer, F);
    EXPECT_EQ(answers[1].remark, QStringLiteral("insulation cut at the plug"));
    EXPECT_EQ(answers[2].answer, N) << "the last choice of an item is its answer";
    EXPECT_EQ(answers[2].remark, QStringLiteral("no labels"));
}

// The checks carry no answers, so the element starts with all three items open and every later
// answer comes from the scripted operator.
constexpr char kStoredInspection[] = R"(<TestElement PlugInID="Velmo" TestID="1" ID="7">
  <Info Name="Visual inspection and functional check" Type="Inspection" Parameter="" />
  <Filter PrintEnabled="True" />
  <Checklist>
    <Check Item="Enclosure: no cracks, dents or loose parts" />
    <Check Item="Mains cord and plug: undamaged, strain relief holds" />
    <Check Item="Labels and markings: present and legible" />
  </Checklist>
</TestElement>)";

// Parse errors are recorded here without stopping, so callers test the returned pointer before
// they rely on it.
ComPtr<ITestElement> loaded(const QByteArray& xml)
{
    const ComPtr<workbench::XmlDocument> document = make<workbench::XmlDocument>();
    EXPECT_EQ(document->LoadXml(Bstr(QString::fromUtf8(xml).toStdU16String()).get()), S_OK);
    ComPtr<IXmlElement> root;
    EXPECT_EQ(document->get_DocumentElement(root.put()), S_OK);
    return workbench::ElementLoader::create(root.get(), nullptr);
}

// Each save goes into a new document, so two results can be compared byte for byte. The saved node
// has to be made the root before the document's text contains it.
QByteArray savedText(ITestElement* element)
{
    const ComPtr<workbench::XmlDocument> document = make<workbench::XmlDocument>();
    ComPtr<IXmlElement> stored;
    EXPECT_EQ(element->Save(document.get(), 3, stored.put()), S_OK);
    EXPECT_EQ(document->setDocumentElement(stored.get()), S_OK);
    return QByteArray::fromStdString(document->xml());
}

TEST(InspectionElementTest, IsMadeByTheHostPerformedStoredAndLoadedAgain)
{
    const ComPtr<ITestElement> element = loaded(kStoredInspection);
    ASSERT_TRUE(element);
    const ComPtr<workbench::InspectionElement> inspection = query_class<workbench::InspectionElement>(element.get());
    ASSERT_TRUE(inspection);
    EXPECT_EQ(inspection->items(), kItems);

    const ComPtr<workbench::RunSetup> setup = make<workbench::RunSetup>(nullptr, nullptr);
    int done = 0;
    // Adds 1 for this element and 100 for any other, so a total of 1 proves one call for the right
    // element; a repeated call would give 2.
    setup->onElementDone([&](ITestElement* which) { done += which == element.get() ? 1 : 100; });
    ModalScript person;
    // The steps are set up before Perform, because the outcome is checked as soon as that call
    // returns.
    person.then(QStringLiteral("FInspection"), [](QWidget* window) {
        child<QAbstractButton>(window, QStringLiteral("optPassed1"))->click();
        child<QAbstractButton>(window, QStringLiteral("optFailed2"))->click();
        // Ampersand, quotes and angle brackets have special meaning in XML, so this remark shows
        // whether saving and loading escape and restore them.
        child<QLineEdit>(window, QStringLiteral("txtRemark2"))->setText(QStringLiteral("cut & \"frayed\" <here>"));
        child<QAbstractButton>(window, QStringLiteral("optNotApplicable3"))->click();
        child<QAbstractButton>(window, QStringLiteral("cmdOK"))->click();
    });
    ASSERT_EQ(element->Perform(setup.get()), S_OK);
    EXPECT_EQ(person.seen(), QStringList{QStringLiteral("FInspection")});
    EXPECT_EQ(done, 1) << "the element tells its setup it is done, once";
    // A failed inspection does not stop the run: the verdict is Failed, yet the next step is still
    // Next.
    EXPECT_EQ(setup->nextStep(), NextStep::Next);
    ComPtr<IResultData> result;
    ASSERT_EQ(element->get_Result(result.put()), S_OK);
    LONG status = 0;
    ASSERT_EQ(result->get_Status(&status), S_OK);
    EXPECT_EQ(status, contractValue(ResultStatus::Failed));

    // The stored answers load back into a new element, which shows them when performed again.
    const QByteArray saved = savedText(element.get());
    const ComPtr<ITestElement> again = loaded(saved);
    const ComPtr<workbench::InspectionElement> reloaded = query_class<workbench::InspectionElement>(again.get());
    ASSERT_TRUE(reloaded);
    const std::vector<CheckItem> answers = reloaded->answeredItems();
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[1].answer, F);
    EXPECT_EQ(answers[1].remark, QStringLiteral("cut & \"frayed\" <here>"));
    EXPECT_EQ(answers[2].answer, N);
    // Equal bytes show that loading lost nothing that saving writes.
    EXPECT_EQ(savedText(again.get()), saved) << "stored again the same";

    // Aborted: status 4, the run asked to abort, the answers given kept.
    person.reset();
    person.then(QStringLiteral("FInspection"), [](QWidget* window) {
        EXPECT_TRUE(qobject_cast<QRadioButton*>(child<QWidget>(window, QStringLiteral("optFailed2")))->isChecked())
            << "the window shows the answers given before";
        // Changes item 2 from failed to passed before aborting, so the final check can tell a kept
        // new answer from the old one.
        child<QAbstractButton>(window, QStringLiteral("optPassed2"))->click();
        child<QAbstractButton>(window, QStringLiteral("cmdAbort"))->click();
    });
    // The setup is used a second time, so the step left by the first performance is cleared before
    // Abort is expected.
    setup->resetNextStep();
    ASSERT_EQ(again->Perform(setup.get()), S_OK);
    EXPECT_EQ(person.seen(), QStringList{QStringLiteral("FInspection")});
    EXPECT_EQ(setup->nextStep(), NextStep::Abort);
    ComPtr<IResultData> aborted;
    ASSERT_EQ(again->get_Result(aborted.put()), S_OK);
    ASSERT_EQ(aborted->get_Status(&status), S_OK);
    // The abort overrides the verdict: the answers are now passed, passed and not applicable,
    // which alone would give Passed.
    EXPECT_EQ(status, contractValue(ResultStatus::Aborted));
    EXPECT_EQ(reloaded->answeredItems()[1].answer, P);
}

} // namespace
