// The host's service record, through IServiceRecord: the record a result sets, the text a group
// collects from it, and its stored form.
#include "FrameworkFixture.h"

#include "workbench/framework/ElementFilter.h"
#include "workbench/framework/ServiceRecord.h"

#include "platform/automation/ComObject.h"
#include "platform/automation/Conversions.h"
#include "velmoVORN/host/HostClasses.h"

namespace {

using workbench::ServiceRecord;

// Stands in for a filter whose setting cannot be read: its one method fails without writing its
// output, so SetRecord has to deal with the error before it uses a value.
class BrokenFilter : public ComObject<BrokenFilter, IElementFilter> {
public:
    HRESULT STDMETHODCALLTYPE get_PrintEnabled(VARIANT_BOOL*) override { return E_FAIL; }

protected:
    ~BrokenFilter() override = default;
};

class ServiceRecordTest : public FrameworkFixture {
protected:
    // Creates the record by its class identity, as a client would, and fills it through SetRecord.
    // A failing call is reported but the record is still returned, so the calling test goes on.
    static ComPtr<IServiceRecord> newRecord(std::u16string_view letter, std::u16string_view values,
                                            IElementFilter* filter = nullptr)
    {
        ComPtr<IServiceRecord> record = create<IServiceRecord>(CLSID_ServiceRecord);
        EXPECT_EQ(record->SetRecord(filter, Bstr(letter).get(), Bstr(values).get()), S_OK);
        return record;
    }

    static std::u16string textOf(IServiceRecord* record)
    {
        Bstr text;
        EXPECT_EQ(record->get_Text(text.put()), S_OK);
        return text.str();
    }

    // A Save that answers no element gives an empty string here, so the caller's comparison fails
    // instead of the helper passing a null element on.
    static std::string savedText(IServiceRecord* record)
    {
        const ComPtr<IXmlDocument> document = newDocument();
        ComPtr<IXmlElement> element;
        EXPECT_EQ(record->Save(document.get(), element.put()), S_OK);
        return element ? xmlOf(document.get(), element.get()) : std::string();
    }

    // Loads over a record that already holds letter F and values "/1". An empty letter or value
    // text afterwards therefore proves that Load replaces the old content and does not merely
    // leave a fresh record empty.
    static ComPtr<ServiceRecord> loaded(std::string_view xml)
    {
        const ComPtr<IServiceRecord> record = newRecord(u"F", u"/1");
        EXPECT_EQ(record->Load(parse(xml).get(), nullptr), S_OK);
        return query_class<ServiceRecord>(record.get());
    }
};

TEST_F(ServiceRecordTest, TextIsTheValueTextWithoutItsLeadingSlash)
{
    struct Case {
        const char16_t* values;
        const char16_t* text;
    };
    // At most one slash goes, and nothing else: "//" gives "/", "/ 12.5" keeps its blank, and
    // "12.5", which has no slash, comes back whole. The stored values keep the slash, as the check
    // after the text shows.
    const Case cases[] = {
        {u"/ 12.5", u" 12.5"}, {u"/12.5", u"12.5"}, {u"/3/7/5", u"3/7/5"}, {u"/", u""},
        {u"", u""},            {u"//", u"/"},       {u"12.5", u"12.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(automation::toUtf8(c.values));
        const ComPtr<IServiceRecord> record = newRecord(u"P", c.values);
        EXPECT_EQ(textOf(record.get()), c.text);
        EXPECT_EQ(query_class<ServiceRecord>(record.get())->values(), c.values);
    }
    EXPECT_EQ(newRecord(u"P", u"")->get_Text(nullptr), E_POINTER);
}

TEST_F(ServiceRecordTest, SetRecordTakesLetterValuesAndTheFiltersPrintSetting)
{
    const ComPtr<workbench::ElementFilter> silent = make<workbench::ElementFilter>(false);
    const ComPtr<ServiceRecord> record = query_class<ServiceRecord>(newRecord(u"NA", u"", silent.get()).get());
    EXPECT_EQ(record->letter(), u"NA");
    EXPECT_FALSE(record->printEnabled());

    // The second call on the same object must replace all three parts. The silent filter of the
    // first call must not linger when the new call brings none.
    EXPECT_EQ(record->SetRecord(nullptr, Bstr(u"P").get(), Bstr(u"/ .35").get()), S_OK);
    EXPECT_EQ(record->letter(), u"P");
    EXPECT_EQ(record->values(), u"/ .35");
    EXPECT_TRUE(record->printEnabled()) << "a record without filter prints";

    // Neither "F" nor "/9" may show up afterwards, so the filter has to be asked before the letter
    // or the values are stored.
    EXPECT_EQ(record->SetRecord(make<BrokenFilter>().get(), Bstr(u"F").get(), Bstr(u"/9").get()), E_FAIL);
    EXPECT_EQ(record->letter(), u"P") << "a failing filter leaves the record as it was";
    EXPECT_EQ(record->values(), u"/ .35");
}

TEST_F(ServiceRecordTest, SavesTheDocumentedFormAndLoadsItBackToTheSameBytes)
{
    // The values hold characters that XML treats specially. In the stored attribute <, & and the
    // quote are escaped, while > and µ stand as they are; the silent filter becomes Print="False".
    const ComPtr<IServiceRecord> record =
        newRecord(u"F", u"/ 12.5/-.5/<&\"µ>", make<workbench::ElementFilter>(false).get());
    const std::string saved = savedText(record.get());
    EXPECT_EQ(saved, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<ServiceRecord Letter=\"F\" Values=\"/ 12.5/-.5/&lt;&amp;&quot;µ>\" Print=\"False\" />\n");

    const ComPtr<IServiceRecord> again = create<IServiceRecord>(CLSID_ServiceRecord);
    // Loading the text and saving again must give identical bytes, which shows that escaping is
    // undone on reading and that the print setting survives.
    ASSERT_EQ(again->Load(parse(saved).get(), nullptr), S_OK);
    EXPECT_EQ(savedText(again.get()), saved);
    EXPECT_EQ(textOf(again.get()), u" 12.5/-.5/<&\"µ>");

    ComPtr<IXmlElement> element;
    EXPECT_EQ(record->Save(nullptr, element.put()), E_POINTER);
    EXPECT_EQ(record->Save(newDocument().get(), nullptr), E_POINTER);
    EXPECT_EQ(record->Load(nullptr, nullptr), E_POINTER);
}

TEST_F(ServiceRecordTest, APartialElementLoadsWithEmptyTextsAndPrinting)
{
    const ComPtr<ServiceRecord> bare = loaded("<ServiceRecord/>");
    EXPECT_EQ(bare->letter(), u"");
    EXPECT_EQ(bare->values(), u"");
    EXPECT_TRUE(bare->printEnabled());

    // The element's own name is not checked, so a Record loads like a ServiceRecord. Unknown
    // attributes and children are passed over without an error.
    const ComPtr<ServiceRecord> foreign =
        loaded("<Record Letter=\"P\" Print=\"no\" Other=\"x\"><Values>/1</Values></Record>");
    EXPECT_EQ(foreign->letter(), u"P");
    EXPECT_EQ(foreign->values(), u"") << "values are an attribute, not a child";
    EXPECT_TRUE(foreign->printEnabled()) << "only \"False\" turns printing off";
}

TEST_F(ServiceRecordTest, EveryCreationMakesANewEmptyRecord)
{
    const ComPtr<IServiceRecord> first = create<IServiceRecord>(CLSID_ServiceRecord);
    const ComPtr<IServiceRecord> second = create<IServiceRecord>(CLSID_ServiceRecord);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(textOf(first.get()), u"");
    EXPECT_TRUE(query_class<ServiceRecord>(first.get())->printEnabled());
}

} // namespace
