// The workbench's run setup: one instrument list and one choice of standards for the whole run,
// the elements it refuses, the elements done and the next step.
#include "velmoVORN/host/HostClasses.h"
#include "workbench/app/HostRegistration.h"
#include "workbench/framework/MtiRecord.h"
#include "workbench/framework/TestElementBase.h"
#include "workbench/framework/TestSetup.h"

#include "platform/automation/Runtime.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

// The two answers are compared by pointer, so a setup that built a fresh empty list for each call
// would fail here although every such list also counts 0.
TEST(TestSetupTest, AnswersTheSameInstrumentListEveryTime)
{
    ComPtr<workbench::TestSetup> setup = make<workbench::TestSetup>();
    ComPtr<IMtiList> first;
    ComPtr<IMtiList> second;
    EXPECT_EQ(setup->get_Instruments(first.put()), S_OK);
    EXPECT_EQ(setup->get_Instruments(second.put()), S_OK);
    ASSERT_TRUE(first);
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(setup->get_Instruments(nullptr), E_POINTER);

    // Starting from -1 means the 0 below can only come from get_Count having written it.
    LONG count = -1;
    EXPECT_EQ(first->get_Count(&count), S_OK);
    EXPECT_EQ(count, 0);
}

TEST(TestSetupTest, InstrumentRecordsAreMadeByClassIdentity)
{
    // CoCreateInstance finds a class by its CLSID, so the registration has to succeed before the
    // calls below; hence the assert.
    ASSERT_EQ(workbench::registerHostClasses(), S_OK);
    ComPtr<IMtiRecord> first;
    ComPtr<IMtiRecord> second;
    EXPECT_EQ(CoCreateInstance(CLSID_MtiRecord, nullptr, CLSCTX_INPROC_SERVER, IMtiRecord::iid, first.put_void()), S_OK);
    EXPECT_EQ(CoCreateInstance(CLSID_MtiRecord, nullptr, CLSCTX_INPROC_SERVER, IMtiRecord::iid, second.put_void()), S_OK);
    ASSERT_TRUE(first);
    // Unlike the setup's instrument list, each creation gives a separate object.
    EXPECT_NE(first.get(), second.get());
    // The cast from the interface back to the class shows which implementation stands behind the
    // CLSID.
    EXPECT_TRUE(query_class<workbench::MtiRecord>(first.get()));
}

TEST(TestSetupTest, RefusesOnlyWhatTheRunWasToldToAndKeepsWhatIsDone)
{
    ComPtr<workbench::TestSetup> setup = make<workbench::TestSetup>();
    ComPtr<workbench::TestElementBase> first = make<workbench::TestElementBase>();
    ComPtr<workbench::TestElementBase> second = make<workbench::TestElementBase>();
    ITestElement* one = first->interface<ITestElement>();
    ITestElement* two = second->interface<ITestElement>();

    // Starts as the opposite of the expected answer, so VARIANT_TRUE has to come from CanRun.
    VARIANT_BOOL answer = VARIANT_FALSE;
    EXPECT_EQ(setup->CanRun(one, &answer), S_OK);
    EXPECT_EQ(answer, VARIANT_TRUE);
    setup->refuse(two);
    // A refusal is not a failed call: the HRESULT stays S_OK and only the answer turns to
    // VARIANT_FALSE.
    EXPECT_EQ(setup->CanRun(two, &answer), S_OK);
    EXPECT_EQ(answer, VARIANT_FALSE);
    // The same element through another of its interfaces is the same element.
    EXPECT_EQ(setup->CanRun(ComPtr<ITestElementBase>(second->interface<ITestElementBase>()).as<ITestElement>().get(), &answer),
              S_OK);
    EXPECT_EQ(answer, VARIANT_FALSE);
    EXPECT_EQ(setup->CanRun(one, &answer), S_OK);
    EXPECT_EQ(answer, VARIANT_TRUE);
    EXPECT_EQ(setup->CanRun(one, nullptr), E_POINTER);

    // Calls are kept in order and with repeats, so two, one, two gives three entries. The element
    // refused above is recorded all the same, and the null call adds nothing.
    EXPECT_EQ(setup->ElementDone(two), S_OK);
    EXPECT_EQ(setup->ElementDone(one), S_OK);
    EXPECT_EQ(setup->ElementDone(two), S_OK);
    EXPECT_EQ(setup->ElementDone(nullptr), E_POINTER);
    ASSERT_EQ(setup->elementsDone().size(), 3u);
    EXPECT_EQ(setup->elementsDone()[0].get(), two);
    EXPECT_EQ(setup->elementsDone()[1].get(), one);
    EXPECT_EQ(setup->elementsDone()[2].get(), two);
    setup->clearElementsDone();
    EXPECT_TRUE(setup->elementsDone().empty());

    // No step told and step 0 are different states: an empty optional does not equal 0, so the
    // last check below passes only if the 0 was stored over the 3.
    EXPECT_FALSE(setup->nextStep().has_value());
    EXPECT_EQ(setup->SetNextStep(3), S_OK);
    EXPECT_EQ(setup->SetNextStep(0), S_OK);
    EXPECT_EQ(setup->nextStep(), 0) << "the last one told";
}

TEST(TestSetupTest, SelectedStandardsComeFromAStandardsFileByName)
{
    const QString file = QStringLiteral(VELMO_SOURCE_LANG_DIR "/../standards.xml");
    ComPtr<workbench::StandardCollection> chosen;
    ASSERT_EQ(workbench::TestSetup::loadStandards(file, {u"VDE 0701-0702", u"EN 62353"}, chosen), S_OK);
    ASSERT_TRUE(chosen);
    // An assert, because the indexing below needs both entries; they are expected in the order the
    // names were passed.
    ASSERT_EQ(chosen->standards().size(), 2u);
    EXPECT_EQ(chosen->standards()[0]->alphaName(), u"VDE 0701-0702");
    EXPECT_EQ(chosen->standards()[1]->alphaName(), u"EN 62353");

    ComPtr<workbench::TestSetup> setup = make<workbench::TestSetup>();
    ComPtr<IStandardCollection> selected;
    EXPECT_EQ(setup->get_SelectedStandards(selected.put()), S_OK);
    ASSERT_TRUE(selected) << "an empty choice before any is made";
    LONG count = -1;
    EXPECT_EQ(selected->get_Count(&count), S_OK);
    EXPECT_EQ(count, 0);
    setup->selectStandards(chosen);
    EXPECT_EQ(setup->get_SelectedStandards(selected.put()), S_OK);
    // The setup hands back the chosen collection itself, not a copy of it.
    EXPECT_EQ(selected.get(), chosen->interface<IStandardCollection>());
    EXPECT_EQ(setup->get_SelectedStandards(nullptr), E_POINTER);

    // The first name exists, as the load above shows, but the second differs in case. One
    // unmatched name fails the whole load, and the collection that chosen still held from before
    // is cleared rather than left in place or half filled.
    EXPECT_EQ(workbench::TestSetup::loadStandards(file, {u"EN 62353", u"en 62353"}, chosen), E_INVALIDARG)
        << "names are exact";
    EXPECT_FALSE(chosen);
    // No names are asked for here, so the failure comes from the file that cannot be read.
    EXPECT_TRUE(FAILED(workbench::TestSetup::loadStandards(QStringLiteral("/nonexistent/standards.xml"), {}, chosen)));
}

} // namespace
