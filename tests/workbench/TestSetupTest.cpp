// The workbench's run setup, as far as it goes: one instrument list for the whole run.
#include "velmoVORN/host/HostClasses.h"
#include "workbench/framework/MtiRecord.h"
#include "workbench/framework/TestSetup.h"
#include "workbench/services/HostRegistration.h"

#include "platform/automation/Runtime.h"

#include <gtest/gtest.h>

namespace {

// Both pointers are held at once, so equal addresses mean one list and not a second one made at a
// freed address.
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

    // No count can be -1, so reading 0 shows that get_Count wrote its result.
    LONG count = -1;
    EXPECT_EQ(first->get_Count(&count), S_OK);
    EXPECT_EQ(count, 0);
}

TEST(TestSetupTest, InstrumentRecordsAreMadeByClassIdentity)
{
    // CoCreateInstance finds the class only once it is registered; this test does not revoke the
    // registration afterwards.
    ASSERT_EQ(workbench::registerHostClasses(), S_OK);
    ComPtr<IMtiRecord> first;
    ComPtr<IMtiRecord> second;
    EXPECT_EQ(CoCreateInstance(CLSID_MtiRecord, nullptr, CLSCTX_INPROC_SERVER, IMtiRecord::iid, first.put_void()), S_OK);
    EXPECT_EQ(CoCreateInstance(CLSID_MtiRecord, nullptr, CLSCTX_INPROC_SERVER, IMtiRecord::iid, second.put_void()), S_OK);
    ASSERT_TRUE(first);
    EXPECT_NE(first.get(), second.get());
    // Reaches the implementing class behind the interface, which shows whose record the class
    // identity produced.
    EXPECT_TRUE(query_class<workbench::MtiRecord>(first.get()));
}

} // namespace
