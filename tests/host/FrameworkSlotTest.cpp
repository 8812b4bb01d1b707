// Slot order of the host's test framework objects at the positions the plug-in calls.
#include "SlotTable.h"

#include "velmoVORN/host/FrameworkObjects.h"

#include <gtest/gtest.h>

// A COM caller reaches an operation by its position in the function table, not by its name. An
// operation added, removed or moved in ITestSetup can therefore still compile while calls land on
// the wrong one.
TEST(FrameworkSlots, ITestSetup)
{
    // Each row ties a label and a member pointer to the expected position. Positions count from
    // the interface's own first operation, after the inherited ones. The rows skip 0, 2, 3, 5, 7
    // and 9, so a row's place in this list is not its slot.
    expect_slots({
        slot_row("SetNextStep", &ITestSetup::SetNextStep, 1),
        slot_row("Instruments", &ITestSetup::get_Instruments, 4),
        slot_row("SelectedStandards", &ITestSetup::get_SelectedStandards, 6),
        slot_row("CanRun", &ITestSetup::CanRun, 8),
        slot_row("ElementDone", &ITestSetup::ElementDone, 10),
    });
}

// Four object references sit as neighbouring read and set pairs: configuration at 3 and 4, limits
// at 5 and 6, result at 7 and 8, parent at 11 and 12. If the two declarations of a pair traded
// places, a read would reach the setter, so both halves have a row.
TEST(FrameworkSlots, ITestElementBase)
{
    // By COM convention putref_ sets a property by object reference and put_ sets it by value, as
    // for the identifier at 16. Position 18 has no row, but it must stay occupied for Initialize
    // to remain at 19.
    expect_slots({
        slot_row("configuration read", &ITestElementBase::get_Configuration, 3),
        slot_row("configuration set", &ITestElementBase::putref_Configuration, 4),
        slot_row("limits read", &ITestElementBase::get_Limits, 5),
        slot_row("limits set", &ITestElementBase::putref_Limits, 6),
        slot_row("result read", &ITestElementBase::get_Result, 7),
        slot_row("result set", &ITestElementBase::putref_Result, 8),
        slot_row("info", &ITestElementBase::get_Info, 9),
        slot_row("filter", &ITestElementBase::get_Filter, 10),
        slot_row("parent read", &ITestElementBase::get_Parent, 11),
        slot_row("parent set", &ITestElementBase::putref_Parent, 12),
        slot_row("plug-in identifier", &ITestElementBase::get_PlugInID, 13),
        slot_row("test identifier", &ITestElementBase::get_TestID, 14),
        slot_row("identifier read", &ITestElementBase::get_ID, 15),
        slot_row("identifier write", &ITestElementBase::put_ID, 16),
        slot_row("clone", &ITestElementBase::Clone, 17),
        slot_row("initialise", &ITestElementBase::Initialize, 19),
        slot_row("load", &ITestElementBase::Load, 20),
        slot_row("save", &ITestElementBase::Save, 21),
        slot_row("Detach", &ITestElementBase::Detach, 22),
        slot_row("print", &ITestElementBase::PrintReport, 23),
    });
}

// The sequence repeats the element's operations at other numbers, so the layout of
// ITestElementBase cannot stand in for this one. Configuration moves up by 3 (3 to 6). Count and
// item at 8 and 9 raise the shift to 5, from limits (5 to 10) to the identifier write (16 to 21).
// The four operations at 22 to 25 raise it to 9, from clone (17 to 26) to print (23 to 32).
TEST(FrameworkSlots, ISequenceBase)
{
    // The position after Clone has no row here either: 27 matches 18 in the element, and
    // Initialize again follows it. UpdateReferences at 33 comes after the last operation shared
    // with the element.
    expect_slots({
        slot_row("configuration read", &ISequenceBase::get_Configuration, 6),
        slot_row("configuration set", &ISequenceBase::putref_Configuration, 7),
        slot_row("count", &ISequenceBase::get_Count, 8),
        slot_row("item", &ISequenceBase::get_item, 9),
        slot_row("limits read", &ISequenceBase::get_Limits, 10),
        slot_row("limits set", &ISequenceBase::putref_Limits, 11),
        slot_row("result read", &ISequenceBase::get_Result, 12),
        slot_row("result set", &ISequenceBase::putref_Result, 13),
        slot_row("info", &ISequenceBase::get_Info, 14),
        slot_row("filter", &ISequenceBase::get_Filter, 15),
        slot_row("parent read", &ISequenceBase::get_Parent, 16),
        slot_row("parent set", &ISequenceBase::putref_Parent, 17),
        slot_row("plug-in identifier", &ISequenceBase::get_PlugInID, 18),
        slot_row("test identifier", &ISequenceBase::get_TestID, 19),
        slot_row("identifier read", &ISequenceBase::get_ID, 20),
        slot_row("identifier write", &ISequenceBase::put_ID, 21),
        slot_row("add", &ISequenceBase::Add, 22),
        slot_row("find", &ISequenceBase::FindElement, 23),
        slot_row("enumerator", &ISequenceBase::get__NewEnum, 24),
        slot_row("remove", &ISequenceBase::Remove, 25),
        slot_row("clone", &ISequenceBase::Clone, 26),
        slot_row("initialise", &ISequenceBase::Initialize, 28),
        slot_row("load", &ISequenceBase::Load, 29),
        slot_row("save", &ISequenceBase::Save, 30),
        slot_row("Detach", &ISequenceBase::Detach, 31),
        slot_row("print", &ISequenceBase::PrintReport, 32),
        slot_row("update references", &ISequenceBase::UpdateReferences, 33),
    });
}

// Two interfaces share this list and each has its own numbering, so PrintEnabled at 1 is a
// position in IElementFilter and does not precede the name at 4.
TEST(FrameworkSlots, ElementInfoAndFilter)
{
    expect_slots({
        slot_row("IElementInfo Name read", &IElementInfo::get_Name, 4),
        slot_row("IElementInfo Name write", &IElementInfo::put_Name, 5),
        slot_row("IElementInfo text 6", &IElementInfo::get_TypeText, 6),
        slot_row("IElementInfo text 7", &IElementInfo::get_ParameterText, 7),
        slot_row("IElementInfo SetTypeAndParameter", &IElementInfo::SetTypeAndParameter, 9),
        slot_row("IElementFilter PrintEnabled", &IElementFilter::get_PrintEnabled, 1),
    });
}

// Load and Save come before Add here (3, 4 and 5), while ISequenceBase has Add at 22 and Load and
// Save at 29 and 30. The order of one interface cannot be inferred from another. Positions 6 to 8
// have no row but must stay occupied to keep UpdateReferences at 9.
TEST(FrameworkSlots, IStandardCollection)
{
    expect_slots({
        slot_row("count", &IStandardCollection::get_Count, 0),
        slot_row("find", &IStandardCollection::Find, 1),
        slot_row("clone", &IStandardCollection::Clone, 2),
        slot_row("load", &IStandardCollection::Load, 3),
        slot_row("save", &IStandardCollection::Save, 4),
        slot_row("add", &IStandardCollection::Add, 5),
        slot_row("update references", &IStandardCollection::UpdateReferences, 9),
        slot_row("print", &IStandardCollection::PrintReport, 10),
        slot_row("enumeration (our slot)", &IStandardCollection::get__NewEnum, 11),
    });
}

// The two names are neighbours at 0 and 1 here, whereas ITgStandardChoice has operations of the
// same names at 0 and 2. Initialize also differs between the two interfaces: 11 in IStandard and
// 14 in ILimit.
TEST(FrameworkSlots, StandardAndLimit)
{
    expect_slots({
        slot_row("IStandard first name", &IStandard::get_AlphaName, 0),
        slot_row("IStandard second name", &IStandard::get_CompleteName, 1),
        slot_row("IStandard limits", &IStandard::get_Limits, 3),
        slot_row("IStandard add limit", &IStandard::AddLimit, 8),
        slot_row("IStandard evaluate", &IStandard::Evaluate, 9),
        slot_row("IStandard initialise", &IStandard::Initialize, 11),
        slot_row("ILimit key", &ILimit::get_Key, 0),
        slot_row("ILimit value", &ILimit::get_Value, 5),
        slot_row("ILimit present", &ILimit::get_Present, 7),
        slot_row("ILimit initialise", &ILimit::Initialize, 14),
    });
}

// Load and Save are neighbours at 10 and 11, so an operation added anywhere ahead of them shifts
// both rows together.
TEST(FrameworkSlots, IServiceRecord)
{
    expect_slots({
        slot_row("text", &IServiceRecord::get_Text, 6),
        slot_row("set", &IServiceRecord::SetRecord, 8),
        slot_row("load", &IServiceRecord::Load, 10),
        slot_row("save", &IServiceRecord::Save, 11),
    });
}

// Numbering restarts at each of the four interfaces. The IMtiRecord rows run from 0 to 8 without a
// gap, so one operation inserted there moves every later row, and the first row that fails points
// to the place of the change.
TEST(FrameworkSlots, Instruments)
{
    expect_slots({
        slot_row("IMtiList count", &IMtiList::get_Count, 0),
        slot_row("IMtiList add", &IMtiList::Add, 2),
        slot_row("IMtiList find", &IMtiList::Find, 3),
        slot_row("IMtiList enumeration (our slot)", &IMtiList::get__NewEnum, 4),
        slot_row("IMtiRecord plug-in identifier", &IMtiRecord::get_PlugInID, 0),
        slot_row("IMtiRecord identifier", &IMtiRecord::get_ID, 1),
        slot_row("IMtiRecord type", &IMtiRecord::get_Type, 2),
        slot_row("IMtiRecord serial", &IMtiRecord::get_SerialNumber, 3),
        slot_row("IMtiRecord firmware", &IMtiRecord::get_FirmwareVersion, 4),
        slot_row("IMtiRecord properties", &IMtiRecord::get_Properties, 5),
        slot_row("IMtiRecord initialise", &IMtiRecord::Initialize, 6),
        slot_row("IMtiRecord set data", &IMtiRecord::SetData, 7),
        slot_row("IMtiRecord add property", &IMtiRecord::AddProperty, 8),
        slot_row("IMtiProperties item", &IMtiProperties::get_Item, 1),
        slot_row("IMtiProperty value read", &IMtiProperty::get_Value, 6),
        slot_row("IMtiProperty value write", &IMtiProperty::put_Value, 7),
    });
}

// With a single row at 0, the rule is that nothing may be declared ahead of Notify, or a
// notification would reach that operation instead.
TEST(FrameworkSlots, ICallBack)
{
    expect_slots({slot_row("notify", &ICallBack::Notify, 0)});
}
