#include "FrameworkFixture.h"

#include "workbench/app/HostRegistration.h"
#include "workbench/services/xml/XmlDocument.h"

#include "platform/automation/ComObjectCounter.h"
#include "platform/automation/Errors.h"
#include "platform/automation/Variant.h"
#include "velmoVORN/host/HostClasses.h"

namespace {

std::vector<Variant> enumerate(IUnknown* enumerable)
{
    std::vector<Variant> items;
    const ComPtr<IEnumVARIANT> enumerator = ComPtr<IUnknown>(enumerable).as<IEnumVARIANT>();
    if (!enumerator) return items;
    for (;;) {
        Variant item;
        ULONG fetched = 0;
        if (enumerator->Next(1, item.put(), &fetched) != S_OK || fetched != 1) break;
        items.push_back(std::move(item));
    }
    return items;
}

template <class I>
std::vector<ComPtr<I>> itemsAs(IUnknown* enumerable)
{
    std::vector<ComPtr<I>> items;
    for (const Variant& item : enumerate(enumerable)) {
        ComPtr<I> object = ComPtr<IDispatch>(item.dispatch()).as<I>();
        EXPECT_TRUE(object) << "an item that is not of the collection's kind";
        items.push_back(std::move(object));
    }
    return items;
}

} // namespace

FrameworkFixture::FrameworkFixture()
{
    automation::clearErrorInfo();
    m_liveAtStart = ComObjectCounter::live();
}

FrameworkFixture::~FrameworkFixture()
{
    automation::clearErrorInfo();
    EXPECT_EQ(ComObjectCounter::live(), m_liveAtStart) << "runtime objects outlive the test";
}

void FrameworkFixture::SetUpTestSuite()
{
    ASSERT_EQ(workbench::registerHostClasses(), S_OK);
    // The language service is one shared object that lives from its first use on; the reports of
    // the tests use it.
    ComPtr<ILanguage> language;
    ASSERT_EQ(CoCreateInstance(CLSID_Language, nullptr, CLSCTX_INPROC_SERVER, ILanguage::iid, language.put_void()), S_OK);
}

void FrameworkFixture::TearDownTestSuite() { workbench::revokeHostClasses(); }

ComPtr<ILimit> FrameworkFixture::newLimit(std::u16string_view key, std::u16string_view unit, std::u16string_view high,
                                          std::u16string_view low)
{
    ComPtr<ILimit> limit = create<ILimit>(CLSID_Limit);
    EXPECT_EQ(limit->Initialize(Bstr(key).get(), Bstr(unit).get(), Bstr(high).get(), Bstr(low).get()), S_OK);
    return limit;
}

ComPtr<IStandard> FrameworkFixture::newStandard(std::u16string_view alphaName, std::u16string_view completeName,
                                                std::initializer_list<ComPtr<ILimit>> limits)
{
    ComPtr<IStandard> standard = create<IStandard>(CLSID_Standard);
    EXPECT_EQ(standard->Initialize(Bstr(alphaName).get(), Bstr(completeName).get(), 1), S_OK);
    for (const ComPtr<ILimit>& limit : limits) EXPECT_EQ(standard->AddLimit(limit.get()), S_OK);
    return standard;
}

ComPtr<IStandardCollection> FrameworkFixture::newCollection(std::initializer_list<ComPtr<IStandard>> standards)
{
    ComPtr<IStandardCollection> collection = create<IStandardCollection>(CLSID_StandardCollection);
    for (const ComPtr<IStandard>& standard : standards) EXPECT_EQ(collection->Add(standard.get()), S_OK);
    return collection;
}

ComPtr<IXmlDocument> FrameworkFixture::newDocument() { return create<IXmlDocument>(CLSID_XmlDocument); }

std::string FrameworkFixture::xmlOf(IXmlDocument* document, IXmlElement* element)
{
    const ComPtr<workbench::XmlDocument> ours = query_class<workbench::XmlDocument>(document);
    EXPECT_TRUE(ours);
    if (!ours) return {};
    EXPECT_EQ(ours->setDocumentElement(element), S_OK);
    return ours->xml();
}

ComPtr<IXmlElement> FrameworkFixture::parse(std::string_view xml)
{
    const ComPtr<IXmlDocument> document = newDocument();
    EXPECT_EQ(query_class<workbench::XmlDocument>(document.get())->loadUtf8(xml), S_OK);
    ComPtr<IXmlElement> root;
    EXPECT_EQ(document->get_DocumentElement(root.put()), S_OK);
    return root;
}

std::string FrameworkFixture::savedText(IStandardCollection* collection)
{
    const ComPtr<IXmlDocument> document = newDocument();
    ComPtr<IXmlElement> element;
    EXPECT_EQ(collection->Save(document.get(), element.put()), S_OK);
    return element ? xmlOf(document.get(), element.get()) : std::string();
}

std::u16string FrameworkFixture::alphaName(IStandard* standard)
{
    Bstr name;
    EXPECT_EQ(standard->get_AlphaName(name.put()), S_OK);
    return name.str();
}

std::vector<std::u16string> FrameworkFixture::alphaNames(IStandardCollection* collection)
{
    std::vector<std::u16string> names;
    for (const ComPtr<IStandard>& standard : standardsOf(collection)) names.push_back(alphaName(standard.get()));
    return names;
}

std::vector<ComPtr<IStandard>> FrameworkFixture::standardsOf(IStandardCollection* collection)
{
    ComPtr<IUnknown> enumerator;
    EXPECT_EQ(collection->get__NewEnum(enumerator.put()), S_OK);
    return itemsAs<IStandard>(enumerator.get());
}

std::vector<ComPtr<ILimit>> FrameworkFixture::limitsOf(IStandard* standard)
{
    ComPtr<IEnumVARIANT> enumerator;
    EXPECT_EQ(standard->get_Limits(enumerator.put()), S_OK);
    return itemsAs<ILimit>(enumerator.get());
}

LONG FrameworkFixture::count(IStandardCollection* collection)
{
    LONG value = -1;
    EXPECT_EQ(collection->get_Count(&value), S_OK);
    return value;
}

LONG FrameworkFixture::evaluate(IStandard* standard, std::u16string_view key, float value)
{
    LONG status = -1;
    EXPECT_EQ(standard->Evaluate(Bstr(key).get(), value, *Variant::missing().get(), &status), S_OK);
    return status;
}
