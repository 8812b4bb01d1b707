// The run's instrument list, its records and their properties, through the host interfaces the
// plug-in uses.
#include "platform/automation/Bstr.h"
#include "platform/automation/Conversions.h"
#include "platform/automation/Runtime.h"
#include "platform/automation/Variant.h"
#include "workbench/framework/MtiList.h"
#include "workbench/framework/MtiRecord.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using workbench::MtiList;
using workbench::MtiRecord;

// Drives the instrument list and its records the way a host client would: records go in through
// Add and come back through Find or through the enumerator that get__NewEnum hands out. One helper
// builds a record from a plug-in name, an identifier and a serial number, and the other drains an
// enumerator into serial numbers, so list contents can be compared as plain text in order. The
// record tests then follow properties, which come into being with the first AddProperty, and the
// identity getters. The tests share no state, so they can run in any order.
ComPtr<MtiRecord> newRecord(std::u16string_view plugIn, LONG id, std::u16string_view serial)
{
    ComPtr<MtiRecord> record = make<MtiRecord>();
    EXPECT_EQ(record->Initialize(Bstr(plugIn).get(), id), S_OK);
    EXPECT_EQ(record->SetData(Bstr(u"VORN(IN)").get(), Bstr(serial).get(), Bstr(u"1.00").get()), S_OK);
    return record;
}

// The serial numbers of the records, in enumeration order.
std::vector<std::u16string> enumerated(IMtiList* list)
{
    ComPtr<IUnknown> unknown;
    EXPECT_EQ(list->get__NewEnum(unknown.put()), S_OK);
    const ComPtr<IEnumVARIANT> items = unknown.as<IEnumVARIANT>();
    std::vector<std::u16string> serials;
    // A list whose enumerator does not answer IEnumVARIANT yields no serials instead of a call
    // through null.
    if (!items) return serials;
    Variant item;
    ULONG fetched = 0;
    // Items are taken one at a time; at the end Next answers S_FALSE with nothing fetched, which
    // stops the loop.
    while (items->Next(1, item.put(), &fetched) == S_OK && fetched == 1) {
        EXPECT_EQ(item.vt(), VT_DISPATCH);
        const ComPtr<IMtiRecord> record = ComPtr<IDispatch>(item.dispatch()).as<IMtiRecord>();
        Bstr serial;
        // An item that is no IMtiRecord still adds an entry below, so it shows up as a wrong
        // serial and not as a shorter list.
        if (record) {
            EXPECT_EQ(record->get_SerialNumber(serial.put()), S_OK);
        }
        serials.push_back(serial.str());
    }
    return serials;
}

TEST(MtiListTest, KeepsRecordsInTheOrderAdded)
{
    ComPtr<MtiList> list = make<MtiList>();
    // Starts at a value no list can have, so a getter that wrote nothing could not pass for a
    // count of 0.
    LONG count = -1;
    EXPECT_EQ(list->get_Count(&count), S_OK);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(enumerated(list.get()).empty());

    for (auto [id, serial] : {std::pair{1, u"A"}, std::pair{2, u"B"}, std::pair{3, u"C"}})
        EXPECT_EQ(list->Add(newRecord(u"VORN(IN)", id, serial).get()), S_OK);

    EXPECT_EQ(list->get_Count(&count), S_OK);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(enumerated(list.get()), (std::vector<std::u16string>{u"A", u"B", u"C"}));
    // A null record is refused and leaves no entry behind: the count stays 3.
    EXPECT_EQ(list->Add(nullptr), E_POINTER);
    EXPECT_EQ(list->get_Count(&count), S_OK);
    EXPECT_EQ(count, 3);
}

TEST(MtiListTest, EnumerationIsASnapshot)
{
    ComPtr<MtiList> list = make<MtiList>();
    list->Add(newRecord(u"VORN(IN)", 1, u"A").get());
    ComPtr<IUnknown> unknown;
    ASSERT_EQ(list->get__NewEnum(unknown.put()), S_OK);
    // Added after the enumerator was made, so B must not turn up in what that enumerator delivers.
    list->Add(newRecord(u"VORN(IN)", 2, u"B").get());

    const ComPtr<IEnumVARIANT> items = unknown.as<IEnumVARIANT>();
    ASSERT_TRUE(items);
    VARIANT raw[2];
    VariantInit(&raw[0]);
    VariantInit(&raw[1]);
    ULONG fetched = 0;
    // Two items are asked for and one exists in the snapshot: COM's answer for fewer than
    // requested is S_FALSE, with the true number in fetched.
    EXPECT_EQ(items->Next(2, raw, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 1u);
    const Variant first = Variant::attach(raw[0]);
    EXPECT_EQ(first.vt(), VT_DISPATCH);
    EXPECT_EQ(raw[1].vt, VT_EMPTY);
}

TEST(MtiListTest, FindMatchesPlugInAndIdentifierExactly)
{
    ComPtr<MtiList> list = make<MtiList>();
    ComPtr<MtiRecord> vorn = newRecord(u"VORN(IN)", 1, u"A");
    ComPtr<MtiRecord> other = newRecord(u"OTHER", 2, u"B");
    list->Add(vorn.get());
    list->Add(other.get());

    struct Case {
        const char16_t* plugIn;
        LONG id;
        IMtiRecord* expected;
    };
    // The third case joins the plug-in of one record to the identifier of the other, so matching
    // on either half alone would fail. The fourth differs in letter case alone.
    const Case cases[] = {
        {u"VORN(IN)", 1, vorn.get()}, {u"OTHER", 2, other.get()}, {u"VORN(IN)", 2, nullptr},
        {u"vorn(in)", 1, nullptr},    {u"", 1, nullptr},          {u"OTHER", 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << automation::toUtf8(c.plugIn) << " " << c.id);
        ComPtr<IMtiRecord> found;
        // A miss is no error: the call succeeds and leaves a null pointer, so callers must test
        // the pointer.
        EXPECT_EQ(list->Find(Bstr(c.plugIn).get(), c.id, found.put()), S_OK);
        EXPECT_EQ(found.get(), c.expected);
    }
}

TEST(MtiRecordTest, HasNoPropertiesUntilOneIsAdded)
{
    ComPtr<MtiRecord> record = newRecord(u"VORN(IN)", 4, u"SIM42");
    ComPtr<IMtiProperties> properties;
    // Having no properties is reported as S_OK with a null collection, not as an empty one.
    EXPECT_EQ(record->get_Properties(properties.put()), S_OK);
    EXPECT_FALSE(properties);

    EXPECT_EQ(record->AddProperty(Bstr(u"calib").get(), Bstr(u"25").get()), S_OK);
    EXPECT_EQ(record->get_Properties(properties.put()), S_OK);
    ASSERT_TRUE(properties);

    ComPtr<IMtiProperty> calib;
    EXPECT_EQ(properties->get_Item(Bstr(u"calib").get(), calib.put()), S_OK);
    ASSERT_TRUE(calib);
    Bstr value;
    EXPECT_EQ(calib->get_Value(value.put()), S_OK);
    EXPECT_EQ(value, u"25");

    // The value written through the property is the record's.
    EXPECT_EQ(calib->put_Value(Bstr(u"-3").get()), S_OK);
    // Reads the value back from the record's own collection: -3 here means that get_Item gave out
    // the stored property and not a copy.
    EXPECT_EQ(record->properties()->find(u"calib")->value(), u"-3");

    ComPtr<IMtiProperty> missing;
    // Names are matched with their letter case, and an unknown name gives S_OK with a null
    // property.
    EXPECT_EQ(properties->get_Item(Bstr(u"Calib").get(), missing.put()), S_OK);
    EXPECT_FALSE(missing);
}

// The second calib takes the place of the first: three calls leave two properties, with calib at
// 30 and range untouched at 2.
TEST(MtiRecordTest, AddingAPropertyAgainReplacesItsValue)
{
    ComPtr<MtiRecord> record = newRecord(u"VORN(IN)", 4, u"SIM42");
    record->AddProperty(Bstr(u"calib").get(), Bstr(u"25").get());
    record->AddProperty(Bstr(u"range").get(), Bstr(u"2").get());
    record->AddProperty(Bstr(u"calib").get(), Bstr(u"30").get());

    EXPECT_EQ(record->properties()->count(), 2u);
    EXPECT_EQ(record->properties()->find(u"calib")->value(), u"30");
    EXPECT_EQ(record->properties()->find(u"range")->value(), u"2");
}

TEST(MtiRecordTest, AnswersItsIdentity)
{
    ComPtr<MtiRecord> record = newRecord(u"VORN(IN)", 7, u"SIM42");
    Bstr text;
    LONG id = 0;
    EXPECT_EQ(record->get_PlugInID(text.put()), S_OK);
    EXPECT_EQ(text, u"VORN(IN)");
    EXPECT_EQ(record->get_ID(&id), S_OK);
    EXPECT_EQ(id, 7);
    // Type, serial number and firmware version are the three texts newRecord passed to SetData;
    // the plug-in name and identifier came from Initialize.
    EXPECT_EQ(record->get_Type(text.put()), S_OK);
    EXPECT_EQ(text, u"VORN(IN)");
    EXPECT_EQ(record->get_SerialNumber(text.put()), S_OK);
    EXPECT_EQ(text, u"SIM42");
    EXPECT_EQ(record->get_FirmwareVersion(text.put()), S_OK);
    EXPECT_EQ(text, u"1.00");
    EXPECT_EQ(record->get_ID(nullptr), E_POINTER);
    EXPECT_EQ(record->get_SerialNumber(nullptr), E_POINTER);
}

} // namespace
