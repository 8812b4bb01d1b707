// Slot order of the host contract that the plug-in implements, and of its own IVORNTest and
// default interface: the host calls them through these positions.
#include "SlotTable.h"

#include "velmoVORN/host/HostContract.h"
#include "velmoVORN/host/PluginIdentity.h"
#include "velmoVORN/host/VORNTest.h"

#include <gtest/gtest.h>

// Checks raw positions, counted from the start of the whole table. COM fixes the three IUnknown
// methods at 0 to 2, and IDispatch adds four more at 3 to 6. The last two rows check that IPlugIn
// and IVORNTest keep these inherited methods in front of their own.
TEST(BaseSlots, UnknownAndDispatchComeFirst)
{
    struct Row {
        const char* name;
        std::size_t slot;
        std::size_t expected;
    };
    const Row rows[] = {
        {"QueryInterface", vtable_slot(&IUnknown::QueryInterface), 0},
        {"AddRef", vtable_slot(&IUnknown::AddRef), 1},
        {"Release", vtable_slot(&IUnknown::Release), 2},
        {"GetTypeInfoCount", vtable_slot(&IDispatch::GetTypeInfoCount), 3},
        {"GetTypeInfo", vtable_slot(&IDispatch::GetTypeInfo), 4},
        {"GetIDsOfNames", vtable_slot(&IDispatch::GetIDsOfNames), 5},
        {"Invoke", vtable_slot(&IDispatch::Invoke), 6},
        {"IPlugIn::QueryInterface", vtable_slot(&IPlugIn::QueryInterface), 0},
        {"IVORNTest::Invoke", vtable_slot(&IVORNTest::Invoke), 6},
    };
    for (const Row& row : rows) {
        // Names the row in a failure message, since all rows share the one comparison below.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.slot, row.expected);
    }
}

// The rows here and in the tests below count from the interface's own first method, not from the
// start of the table. QueryInterface has raw position 0 in IPlugIn, yet ID is listed as 0 too,
// because the inherited methods are left out of the count.
TEST(ContractSlots, IPlugIn)
{
    // A virtual method's position follows from where it is declared. A method inserted before
    // Tests would move Tests from 6 to 7 and shift all that follow, and a caller built for the old
    // order would reach the wrong method at 6 without any error from the compiler.
    expect_slots({
        slot_row("ID", &IPlugIn::get_ID, 0),
        slot_row("Icon", &IPlugIn::get_Icon, 1),
        slot_row("Name", &IPlugIn::get_Name, 2),
        slot_row("Flags", &IPlugIn::get_Flags, 3),
        slot_row("Setup", &IPlugIn::get_Setup, 4),
        slot_row("ControlPanel", &IPlugIn::get_ControlPanel, 5),
        slot_row("Tests", &IPlugIn::get_Tests, 6),
        slot_row("Version", &IPlugIn::get_Version, 7),
        slot_row("PlugInMenu", &IPlugIn::get_PlugInMenu, 8),
        slot_row("Initialize", &IPlugIn::Initialize, 9),
        slot_row("CreateTest", &IPlugIn::CreateTest, 10),
        slot_row("CreateDUTData", &IPlugIn::CreateDUTData, 11),
    });
}

// A property that can be read and written takes two positions, one for each direction: ID uses 2
// and 3, Parent 4 and 5. Parent is set through putref because it takes an object reference.
// Result, Limits and Configuration have a read position only, so making one of them writable in
// the middle would shift everything from there on.
TEST(ContractSlots, ITestElement)
{
    expect_slots({
        slot_row("PlugInID", &ITestElement::get_PlugInID, 0),
        slot_row("TestID", &ITestElement::get_TestID, 1),
        slot_row("ID read", &ITestElement::get_ID, 2),
        slot_row("ID write", &ITestElement::put_ID, 3),
        slot_row("Parent read", &ITestElement::get_Parent, 4),
        slot_row("Parent set", &ITestElement::putref_Parent, 5),
        slot_row("Info", &ITestElement::get_Info, 6),
        slot_row("Filter", &ITestElement::get_Filter, 7),
        slot_row("Result", &ITestElement::get_Result, 8),
        slot_row("Limits", &ITestElement::get_Limits, 9),
        slot_row("Configuration", &ITestElement::get_Configuration, 10),
        slot_row("Initialize", &ITestElement::Initialize, 11),
        slot_row("Clone", &ITestElement::Clone, 12),
        slot_row("Perform", &ITestElement::Perform, 13),
        slot_row("Load", &ITestElement::Load, 14),
        slot_row("Save", &ITestElement::Save, 15),
        slot_row("PrintReport", &ITestElement::PrintReport, 16),
        slot_row("QuerySetParent", &ITestElement::QuerySetParent, 17),
        slot_row("Terminate", &ITestElement::Terminate, 18),
        slot_row("UpdateReferences", &ITestElement::UpdateReferences, 19),
        slot_row("GetMeasurementList", &ITestElement::GetMeasurementList, 20),
    });
}

// get__NewEnum is what enumeration over a container calls, and it stands last, at 5. The
// lower-case item is the declared name of the method, but only its position matters to a caller
// that goes through the table.
TEST(ContractSlots, ITestContainer)
{
    expect_slots({
        slot_row("Count", &ITestContainer::get_Count, 0),
        slot_row("item", &ITestContainer::get_item, 1),
        slot_row("Add", &ITestContainer::Add, 2),
        slot_row("FindElement", &ITestContainer::FindElement, 3),
        slot_row("Remove", &ITestContainer::Remove, 4),
        slot_row("NewEnum", &ITestContainer::get__NewEnum, 5),
    });
}

// Load, Save and PrintReport appear in the same order in the configuration, limit and result
// interfaces but at different positions: Load is 3 here, 8 in ILimitData and 9 in IResultData. A
// pointer to one of them can therefore not stand in for another.
TEST(ContractSlots, IConfigData)
{
    expect_slots({
        slot_row("HasDialog", &IConfigData::get_HasDialog, 0),
        slot_row("Clone", &IConfigData::Clone, 1),
        slot_row("CreateDialog", &IConfigData::CreateDialog, 2),
        slot_row("Load", &IConfigData::Load, 3),
        slot_row("Save", &IConfigData::Save, 4),
        slot_row("PrintReport", &IConfigData::PrintReport, 5),
    });
}

// Description takes the first two positions, so HasDialog is at 2 here and not at 0 as in
// IConfigData. CreateStandard stands between CreateDialog and Load and pushes the storage methods
// back by one more.
TEST(ContractSlots, ILimitData)
{
    expect_slots({
        slot_row("Description read", &ILimitData::get_Description, 0),
        slot_row("Description write", &ILimitData::put_Description, 1),
        slot_row("HasDialog", &ILimitData::get_HasDialog, 2),
        slot_row("Standards", &ILimitData::get_Standards, 3),
        slot_row("Owner", &ILimitData::get_Owner, 4),
        slot_row("Clone", &ILimitData::Clone, 5),
        slot_row("CreateDialog", &ILimitData::CreateDialog, 6),
        slot_row("CreateStandard", &ILimitData::CreateStandard, 7),
        slot_row("Load", &ILimitData::Load, 8),
        slot_row("Save", &ILimitData::Save, 9),
        slot_row("PrintReport", &ILimitData::PrintReport, 10),
        slot_row("UpdateLimits", &ILimitData::UpdateLimits, 11),
        slot_row("FindFailedStandards", &ILimitData::FindFailedStandards, 12),
    });
}

// Only Comment has a write position. Status and the measurements are read-only for a caller of
// this interface, which is why tests that need a certain status set it on the concrete result
// class instead.
TEST(ContractSlots, IResultData)
{
    expect_slots({
        slot_row("Comment read", &IResultData::get_Comment, 0),
        slot_row("Comment write", &IResultData::put_Comment, 1),
        slot_row("HasDialog", &IResultData::get_HasDialog, 2),
        slot_row("Status", &IResultData::get_Status, 3),
        slot_row("Measurement", &IResultData::get_Measurement, 4),
        slot_row("MeasurementCount", &IResultData::get_MeasurementCount, 5),
        slot_row("ServiceRecord", &IResultData::get_ServiceRecord, 6),
        slot_row("MTIID", &IResultData::get_MTIID, 7),
        slot_row("CreateDialog", &IResultData::CreateDialog, 8),
        slot_row("Load", &IResultData::Load, 9),
        slot_row("Save", &IResultData::Save, 10),
        slot_row("PrintReport", &IResultData::PrintReport, 11),
    });
}

// The eleven properties, 0 to 10, are all read-only, and Load and Save follow at 11 and 12. A new
// property placed beside its relatives would move both of them.
TEST(ContractSlots, IMeasurement)
{
    expect_slots({
        slot_row("Description", &IMeasurement::get_Description, 0),
        slot_row("Key", &IMeasurement::get_Key, 1),
        slot_row("LimitKey", &IMeasurement::get_LimitKey, 2),
        slot_row("Status", &IMeasurement::get_Status, 3),
        slot_row("Unit", &IMeasurement::get_Unit, 4),
        slot_row("value", &IMeasurement::get_value, 5),
        slot_row("PresetValue", &IMeasurement::get_PresetValue, 6),
        slot_row("ValueType", &IMeasurement::get_ValueType, 7),
        slot_row("ValueFormat", &IMeasurement::get_ValueFormat, 8),
        slot_row("Flags", &IMeasurement::get_Flags, 9),
        slot_row("ToolTipText", &IMeasurement::get_ToolTipText, 10),
        slot_row("Load", &IMeasurement::Load, 11),
        slot_row("Save", &IMeasurement::Save, 12),
    });
}

// Here the read positions of Visible and Locked come directly before their write positions.
// Swapping the two pairs would still compile but would make a caller lock a control it meant to
// show.
TEST(ContractSlots, ICustomControl)
{
    expect_slots({
        slot_row("CallBack read", &ICustomControl::get_CallBack, 0),
        slot_row("CallBack set", &ICustomControl::putref_CallBack, 1),
        slot_row("hWnd", &ICustomControl::get_hWnd, 2),
        slot_row("Visible read", &ICustomControl::get_Visible, 3),
        slot_row("Visible write", &ICustomControl::put_Visible, 4),
        slot_row("Locked read", &ICustomControl::get_Locked, 5),
        slot_row("Locked write", &ICustomControl::put_Locked, 6),
        slot_row("Initialize", &ICustomControl::Initialize, 7),
        slot_row("Refresh", &ICustomControl::Refresh, 8),
        slot_row("SetFocus", &ICustomControl::SetFocus, 9),
    });
}

// Begins with the same CallBack pair as ICustomControl, but the two part ways at 2. Refresh and
// SetFocus are at 12 and 13 here against 8 and 9 there, so the tables cannot be merged.
TEST(ContractSlots, IDialog)
{
    expect_slots({
        slot_row("CallBack read", &IDialog::get_CallBack, 0),
        slot_row("CallBack set", &IDialog::putref_CallBack, 1),
        slot_row("IsDocked", &IDialog::get_IsDocked, 2),
        slot_row("Locked read", &IDialog::get_Locked, 3),
        slot_row("Locked write", &IDialog::put_Locked, 4),
        slot_row("Initialize", &IDialog::Initialize, 5),
        slot_row("Hide", &IDialog::Hide, 6),
        slot_row("Show", &IDialog::Show, 7),
        slot_row("Dock", &IDialog::Dock, 8),
        slot_row("UnDock", &IDialog::UnDock, 9),
        slot_row("Unload", &IDialog::Unload, 10),
        slot_row("Move", &IDialog::Move, 11),
        slot_row("Refresh", &IDialog::Refresh, 12),
        slot_row("SetFocus", &IDialog::SetFocus, 13),
    });
}

// The order does not group the commands by meaning: SkipTest at 8 stands between RunTest at 7 and
// StopTest at 9. Tidying up the declaration would thus break callers, while a new method after
// ResetAutoRun at 11 leaves the existing positions alone.
TEST(ContractSlots, IVORNTest)
{
    expect_slots({
        slot_row("ExpectedUnits read", &IVORNTest::get_ExpectedUnits, 0),
        slot_row("ExpectedUnits write", &IVORNTest::put_ExpectedUnits, 1),
        slot_row("Stopped", &IVORNTest::get_Stopped, 2),
        slot_row("AbortTest", &IVORNTest::AbortTest, 3),
        slot_row("NATest", &IVORNTest::NATest, 4),
        slot_row("NextTest", &IVORNTest::NextTest, 5),
        slot_row("PrevTest", &IVORNTest::PrevTest, 6),
        slot_row("RunTest", &IVORNTest::RunTest, 7),
        slot_row("SkipTest", &IVORNTest::SkipTest, 8),
        slot_row("StopTest", &IVORNTest::StopTest, 9),
        slot_row("InitAutoRun", &IVORNTest::InitAutoRun, 10),
        slot_row("ResetAutoRun", &IVORNTest::ResetAutoRun, 11),
    });
}

TEST(ContractSlots, PluginDefaultInterface)
{
    // This interface is checked for one method of its own, which must come directly after the
    // inherited ones and so has position 0.
    expect_slots({slot_row("Cast_ITestContainer", &ICVORNPlugin::Cast_ITestContainer, 0)});
}
