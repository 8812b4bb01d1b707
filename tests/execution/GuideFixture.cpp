/*
 * Runs tests and sequences in the guide window against a simulated tester and reads back what came
 * of it. startTester launches the simulator and assigns the tester port to its terminal; elements
 * are created, initialised and named, and perform then hands one to the shared setup while the
 * script works the windows. The remaining helpers read the window, the element's result or the
 * simulator's log. A case that needs a tester must call startTester before perform.
 */
#include "GuideFixture.h"

#include "ExampleStandards.h"
#include "SimulatorLog.h"
#include "TesterHost.h"

#include "platform/automation/Bstr.h"
#include "velmoVORN/views/XVORNResultView.h"
#include "workbench/controls/CommandBar.h"

#include <QLabel>
#include <QTreeWidget>

namespace {

HRESULT initializeForThePlugIn(ITestElement* element, LONG testId)
{
    Bstr plugInId(u"VORN(IN)");
    BSTR text = plugInId.get();
    return element->Initialize(&text, testId, testId);
}

void rename(ITestElement* element, const char16_t* name)
{
    // Null keeps the name the element already has, while an empty string is still written and
    // clears it. A failed ASSERT leaves just this helper; the caller goes on.
    if (!name) return;
    ComPtr<IElementInfo> info;
    ASSERT_EQ(element->get_Info(info.put()), S_OK);
    ASSERT_TRUE(info);
    const Bstr text(name);
    ASSERT_EQ(info->put_Name(text.get()), S_OK);
}

} // namespace

void GuideFixture::SetUp() { ASSERT_TRUE(m_folder.isValid()); }

void GuideFixture::TearDown()
{
    // Finished elements and the setup hold each other, so the list is cleared to break the cycle.
    // The port is then unassigned before the simulator behind it goes.
    m_setup->clearElementsDone();
    tester_host::unassignTesterPort();
    m_tester.reset();
}

void GuideFixture::newSetup()
{
    // Replacing the pointer alone would not free the old setup, as its finished elements still
    // hold it.
    m_setup->clearElementsDone();
    m_setup = make<workbench::TestSetup>();
}

void GuideFixture::startTester(const QStringList& options)
{
    m_tester.emplace(m_folder.filePath(QStringLiteral("sim.log")), options);
    tester_host::assignTesterPort(m_tester->slavePath());
}

QStringList GuideFixture::received() const
{
    if (!m_tester) return {};
    return SimulatorLog::commands(m_tester->logFile());
}

ComPtr<CVORNTestElement> GuideFixture::newTest(LONG testId, const char16_t* name)
{
    ComPtr<CVORNTestElement> test;
    EXPECT_EQ(CVORNTestElement::Create(test), S_OK);
    if (!test) return test;
    EXPECT_EQ(initializeForThePlugIn(element(test.get()), testId), S_OK);
    rename(element(test.get()), name);
    return test;
}

ComPtr<CVORNSequence> GuideFixture::newSequence(LONG testId, const char16_t* name)
{
    ComPtr<CVORNSequence> sequence;
    EXPECT_EQ(CVORNSequence::Create(sequence), S_OK);
    if (!sequence) return sequence;
    EXPECT_EQ(initializeForThePlugIn(element(sequence.get()), testId), S_OK);
    rename(element(sequence.get()), name);
    return sequence;
}

void GuideFixture::add(CVORNSequence* sequence, ITestElement* child)
{
    ASSERT_EQ(sequence->Add(child, nullptr, 1), S_OK);
}

std::optional<LONG> GuideFixture::statusOf(ITestElement* element)
{
    ComPtr<IResultData> result;
    if (FAILED(element->get_Result(result.put())) || !result) return std::nullopt;
    LONG status = -1;
    EXPECT_EQ(result->get_Status(&status), S_OK);
    return status;
}

void GuideFixture::chooseExampleStandard()
{
    ComPtr<workbench::StandardCollection> chosen;
    ASSERT_EQ(workbench::TestSetup::loadStandards(QStringLiteral(VELMO_SOURCE_DIR "/examples/standards.xml"),
                                                  {u"EN 62353"}, chosen),
              S_OK);
    m_setup->selectStandards(chosen);
}

void GuideFixture::giveFamilyLimits(ITestElement* element, std::u16string_view family)
{
    ExampleStandards::giveFamilyLimits(element, family);
}

bool GuideFixture::idleAfterRun(QWidget* window)
{
    // A window that is not a guide gives false, so the step goes on waiting.
    FTestGuide* g = guide(window);
    if (!g || g->Busy()) return false;
    auto* bar = g->findChild<workbench::CommandBar*>(QStringLiteral("xtbToolbar"));
    return bar && bar->runState() != 1;
}

void GuideFixture::perform(ITestElement* element)
{
    // Perform returns after the guide has closed, so a step still pending now can no longer run.
    EXPECT_EQ(element->Perform(m_setup.get()), S_OK);
    EXPECT_EQ(m_script.pending(), 0u) << "steps left: the window closed early or never showed what they wait for";
}

workbench::CommandBar* GuideFixture::toolbarOf(QWidget* window)
{
    return window->findChild<workbench::CommandBar*>(QStringLiteral("xtbToolbar"));
}

QPushButton* GuideFixture::command(QWidget* window, int id)
{
    return toolbarOf(window)->findChild<QPushButton*>(QStringLiteral("cmd%1").arg(id));
}

QString GuideFixture::statusWord(QWidget* window)
{
    auto* word = toolbarOf(window)->findChild<QLabel*>(QStringLiteral("lblStatusWord"));
    // isHidden looks at the label's own state, so a word in a window not yet on screen still
    // counts.
    return word && !word->isHidden() ? word->text() : QString();
}

QStringList GuideFixture::rowNames(QWidget* window)
{
    QStringList names;
    FTestGuide* g = guide(window);
    const QTreeWidget* list = g && g->ResultView() ? g->ResultView()->list() : nullptr;
    if (!list) return names;
    for (int i = 0; i < list->topLevelItemCount(); ++i) names << list->topLevelItem(i)->text(0);
    return names;
}
