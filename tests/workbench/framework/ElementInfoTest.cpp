// The element information and filter that the generic element bases hold: through IElementInfo
// and IElementFilter, and their copies and stored forms.
#include "FrameworkFixture.h"

#include "workbench/framework/ElementFilter.h"
#include "workbench/framework/ElementInfo.h"

namespace {

using workbench::ElementFilter;
using workbench::ElementInfo;

class ElementInfoTest : public FrameworkFixture {
protected:
    static std::u16string read(IElementInfo* info, HRESULT (STDMETHODCALLTYPE IElementInfo::*get)(BSTR*))
    {
        Bstr text;
        EXPECT_EQ((info->*get)(text.put()), S_OK);
        return text.str();
    }
    static std::u16string name(IElementInfo* info) { return read(info, &IElementInfo::get_Name); }
    static std::u16string typeText(IElementInfo* info) { return read(info, &IElementInfo::get_TypeText); }
    static std::u16string parameterText(IElementInfo* info) { return read(info, &IElementInfo::get_ParameterText); }
};

TEST_F(ElementInfoTest, NameAndTheTwoTextsAreSetApart)
{
    const ComPtr<ElementInfo> info = make<ElementInfo>();
    EXPECT_EQ(name(info.get()), u"");
    EXPECT_EQ(info->put_Name(Bstr(u"Protective earth - 10 A").get()), S_OK);
    EXPECT_EQ(info->SetTypeAndParameter(Bstr(u"Protective earth").get(), Bstr(u"10 A").get()), S_OK);
    EXPECT_EQ(name(info.get()), u"Protective earth - 10 A");
    EXPECT_EQ(typeText(info.get()), u"Protective earth");
    EXPECT_EQ(parameterText(info.get()), u"10 A");

    EXPECT_EQ(info->SetTypeAndParameter(Bstr(u"Insulation").get(), nullptr), S_OK);
    EXPECT_EQ(name(info.get()), u"Protective earth - 10 A") << "the name stays";
    EXPECT_EQ(typeText(info.get()), u"Insulation");
    EXPECT_EQ(parameterText(info.get()), u"");
    EXPECT_EQ(info->put_Name(nullptr), S_OK);
    EXPECT_EQ(name(info.get()), u"");

    EXPECT_EQ(info->get_Name(nullptr), E_POINTER);
    EXPECT_EQ(info->get_TypeText(nullptr), E_POINTER);
    EXPECT_EQ(info->get_ParameterText(nullptr), E_POINTER);
}

TEST_F(ElementInfoTest, InfoCopiesAndStoredFormsAreIndependent)
{
    const ComPtr<ElementInfo> info = make<ElementInfo>(u"Earth <leakage> & \"more\"", u"Earth leakage", u"");
    const ComPtr<ElementInfo> copy = info->clone();
    EXPECT_EQ(copy->put_Name(Bstr(u"changed").get()), S_OK);
    EXPECT_EQ(info->name(), u"Earth <leakage> & \"more\"");
    EXPECT_EQ(copy->typeText(), u"Earth leakage");

    const ComPtr<IXmlDocument> document = newDocument();
    const ComPtr<IXmlElement> element = info->save(document.get());
    const std::string saved = xmlOf(document.get(), element.get());
    EXPECT_EQ(saved, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<Info Name=\"Earth &lt;leakage> &amp; &quot;more&quot;\" Type=\"Earth leakage\" "
                     "Parameter=\"\" />\n");
    const ComPtr<ElementInfo> loaded = make<ElementInfo>(u"old", u"old", u"old");
    loaded->load(parse(saved).get());
    EXPECT_EQ(loaded->name(), info->name());
    EXPECT_EQ(loaded->typeText(), u"Earth leakage");
    EXPECT_EQ(loaded->parameterText(), u"");
    loaded->load(parse("<Info Type=\"only\"/>").get());
    EXPECT_EQ(loaded->name(), u"");
    EXPECT_EQ(loaded->typeText(), u"only");
}

TEST_F(ElementInfoTest, FilterEnablesPrintingUntilTurnedOff)
{
    const ComPtr<ElementFilter> filter = make<ElementFilter>();
    VARIANT_BOOL enabled = VARIANT_FALSE;
    EXPECT_EQ(filter->get_PrintEnabled(&enabled), S_OK);
    EXPECT_EQ(enabled, VARIANT_TRUE);
    filter->setPrintEnabled(false);
    EXPECT_EQ(filter->get_PrintEnabled(&enabled), S_OK);
    EXPECT_EQ(enabled, VARIANT_FALSE);
    EXPECT_EQ(filter->get_PrintEnabled(nullptr), E_POINTER);

    const ComPtr<ElementFilter> copy = filter->clone();
    copy->setPrintEnabled(true);
    EXPECT_FALSE(filter->printEnabled());
    const ComPtr<ElementFilter> other = make<ElementFilter>();
    other->copyFrom(*filter);
    EXPECT_FALSE(other->printEnabled());

    const ComPtr<IXmlDocument> document = newDocument();
    const std::string saved = xmlOf(document.get(), filter->save(document.get()).get());
    EXPECT_EQ(saved, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Filter PrintEnabled=\"False\" />\n");
    const ComPtr<ElementFilter> loaded = make<ElementFilter>();
    loaded->load(parse(saved).get());
    EXPECT_FALSE(loaded->printEnabled());
    loaded->load(parse("<Filter PrintEnabled=\"false\"/>").get());
    EXPECT_TRUE(loaded->printEnabled()) << "only \"False\" turns printing off";
}

} // namespace
