// The host's utility, element title and picture services, called the way the plug-in calls them.
#include "StubTestElement.h"

#include "workbench/app/HostRegistration.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Conversions.h"
#include "platform/automation/Runtime.h"
#include "platform/automation/SafeArray.h"
#include "platform/automation/Variant.h"
#include "velmoVORN/host/FrameworkObjects.h"
#include "velmoVORN/host/HostClasses.h"
#include "velmoVORN/host/HostContract.h"
#include "velmoVORN/host/HostServices.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Creates a service by its class identifier, which works only while the host classes are
// registered. On failure the expectation is recorded and a null pointer may come back, so a caller
// that uses the result at once relies on SetUp having succeeded.
template <class I>
ComPtr<I> service(const CLSID& clsid)
{
    ComPtr<I> made;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, I::iid, made.put_void()), S_OK);
    return made;
}

class GlobalServicesTest : public testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test calls services that
    // were never registered.
    void SetUp() override { ASSERT_EQ(workbench::registerHostClasses(), S_OK); }
    // Later tests of this executable find the process as it was: no host classes, no services.
    void TearDown() override { workbench::revokeHostClasses(); }
};

// A list of values as the plug-in passes one: a variant holding a one-dimensional array.
Variant listOf(VARTYPE vt, const std::vector<Variant>& items)
{
    // The element type is that of the array, not of the items: VT_VARIANT keeps each item as a
    // variant, VT_I4 and VT_BSTR hold bare values. Indexes start at 0, and detach hands the array
    // over to the returned variant.
    SafeArray array(vt, static_cast<ULONG>(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(array.put({static_cast<LONG>(i)}, items[i]), S_OK);
    return Variant::fromArray(array.detach());
}

TEST_F(GlobalServicesTest, ValueToTextGivesTheInvariantForm)
{
    struct Case {
        Variant value;
        const char16_t* text;
    };
    // The form does not follow the user's locale: a point as decimal separator, no zero before it
    // (.35, -.5), an exponent for 1e15, and "True" in English. An empty variant gives an empty
    // text and is no error.
    const Case cases[] = {
        {Variant(std::int32_t{12}), u"12"},   {Variant(std::int16_t{-3}), u"-3"}, {Variant(.35), u".35"},
        {Variant(-.5), u"-.5"},               {Variant(12.5), u"12.5"},           {Variant(1e15), u"1E+15"},
        {Variant(true), u"True"},             {Variant(u"as it is"), u"as it is"}, {Variant(), u""},
    };
    const ComPtr<IUtilities> utilities = service<IUtilities>(CLSID_Utilities);
    for (const Case& c : cases) {
        SCOPED_TRACE(automation::toUtf8(c.text));
        Bstr text;
        ASSERT_EQ(utilities->ValueToText(*c.value.get(), text.put()), S_OK);
        EXPECT_EQ(text.view(), std::u16string_view(c.text));
    }
    // Null and objects have no text form. Unlike the empty variant they fail, and the output stays
    // a null string.
    for (const Variant& none : {Variant::null(), Variant(static_cast<IDispatch*>(utilities.get()))}) {
        Bstr text;
        EXPECT_EQ(utilities->ValueToText(*none.get(), text.put()), DISP_E_TYPEMISMATCH);
        EXPECT_TRUE(text.isNull());
    }
}

TEST_F(GlobalServicesTest, IsInListComparesNumbersAsNumbersAndTextsExactly)
{
    const ComPtr<IUtilities> utilities = service<IUtilities>(CLSID_Utilities);
    // The first list holds 16-bit numbers inside variants, the second bare 32-bit ones. The values
    // looked up are 32-bit, so a match shows that numbers are compared by value and not by type.
    Variant statuses = listOf(VT_VARIANT, {Variant(std::int16_t{1}), Variant(std::int16_t{2})});
    Variant typed = listOf(VT_I4, {Variant(std::int32_t{1}), Variant(std::int32_t{2})});
    Variant texts = listOf(VT_BSTR, {Variant(u"P"), Variant(u"2.5")});
    struct Case {
        const char* label;
        Variant value;
        Variant* list;
        bool in;
    };
    // A text counts as a number only if the whole of it reads as one: "2" matches 2, "2 V" does
    // not. It works the other way round too, as 2.5 finds the text "2.5". Automation's True is -1,
    // hence not in (1, 2).
    Case cases[] = {
        {"status 1 in (1, 2)", Variant(std::int32_t{1}), &statuses, true},
        {"status 2 in (1, 2) of I4", Variant(std::int32_t{2}), &typed, true},
        {"status 3 not in (1, 2)", Variant(std::int32_t{3}), &statuses, false},
        {"2.0 equals 2", Variant(2.0), &statuses, true},
        {"text 2 reads as the number 2", Variant(u"2"), &statuses, true},
        {"text with more than a number", Variant(u"2 V"), &statuses, false},
        {"texts compare exactly", Variant(u"P"), &texts, true},
        {"case counts", Variant(u"p"), &texts, false},
        {"number against a number text", Variant(2.5), &texts, true},
        {"True is -1", Variant(true), &statuses, false},
        {"null matches nothing", Variant::null(), &statuses, false},
        {"no list", Variant(std::int32_t{1}), nullptr, false},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Starts with the opposite of the expected answer, so a call that returns S_OK without
        // writing a result fails the check.
        VARIANT_BOOL in = c.in ? VARIANT_FALSE : VARIANT_TRUE;
        ASSERT_EQ(utilities->IsInList(*c.value.get(), c.list ? c.list->get() : nullptr, &in), S_OK);
        EXPECT_EQ(in, c.in ? VARIANT_TRUE : VARIANT_FALSE);
    }

    // Value and list are both empty here; an empty value is not found in an empty list.
    Variant empty;
    VARIANT_BOOL in = VARIANT_TRUE;
    EXPECT_EQ(utilities->IsInList(*Variant().get(), empty.get(), &in), S_OK);
    EXPECT_EQ(in, VARIANT_FALSE) << "VT_EMPTY is an empty list";

    // A single value is not taken for a list of one, even though it equals the value looked up. An
    // array with two dimensions is refused in the same way.
    Variant scalar(std::int32_t{1});
    EXPECT_EQ(utilities->IsInList(*Variant(std::int32_t{1}).get(), scalar.get(), &in), DISP_E_TYPEMISMATCH);
    Variant square = Variant::fromArray(SafeArray(VT_VARIANT, 2, 0, 2, 0).detach());
    EXPECT_EQ(utilities->IsInList(*Variant(std::int32_t{1}).get(), square.get(), &in), DISP_E_TYPEMISMATCH);
}

// Answers only the name; the other operations return E_NOTIMPL, so a title service that came to
// depend on them would show up in these tests.
class FakeInfo : public ComObject<FakeInfo, IElementInfo> {
public:
    explicit FakeInfo(std::u16string name) : name_(std::move(name)) {}
    // Each call makes a new string and gives up ownership of it, as the caller of an automation
    // property has to free what it receives.
    HRESULT STDMETHODCALLTYPE get_Name(BSTR* pVal) override
    {
        *pVal = Bstr(name_).detach();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Name(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_TypeText(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_ParameterText(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetTypeAndParameter(BSTR, BSTR) override { return E_NOTIMPL; }

protected:
    // Protected, so the object cannot be placed on the stack or deleted directly and ends through
    // its reference count.
    ~FakeInfo() override = default;

private:
    std::u16string name_;
};

// A test element that answers only Info: the one operation the title service needs.
class FakeTest : public StubTestElement<FakeTest> {
public:
    // The two arguments are independent: a null information with S_OK is an element that has none,
    // a failing result is an element that cannot be asked.
    FakeTest(ComPtr<IElementInfo> info, HRESULT infoResult) : info_(std::move(info)), infoResult_(infoResult) {}
    HRESULT STDMETHODCALLTYPE get_Info(IElementInfo** pVal) override
    {
        *pVal = nullptr;
        // The output has already been cleared at this point, so a failure never leaves the caller
        // with an undefined pointer.
        if (FAILED(infoResult_)) return infoResult_;
        return info_.copy_to(pVal);
    }

protected:
    ~FakeTest() override = default;

private:
    ComPtr<IElementInfo> info_;
    HRESULT infoResult_;
};

TEST_F(GlobalServicesTest, ElementTitleIsTheNameOfTheTestsInformation)
{
    const ComPtr<IElementTitle> titles = service<IElementTitle>(CLSID_ElementTitle);
    struct Case {
        const char* label;
        ComPtr<ITestElement> test;
        HRESULT result;
        const char16_t* caption;
    };
    // A missing test or missing information is an ordinary case with an empty caption and S_OK.
    // Only a failure of get_Info is passed on, with its own code and still an empty caption.
    const Case cases[] = {
        {"named test", make<FakeTest>(make<FakeInfo>(u"Earth bond - 25 A"), S_OK), S_OK, u"Earth bond - 25 A"},
        {"unnamed test", make<FakeTest>(make<FakeInfo>(u""), S_OK), S_OK, u""},
        {"no information", make<FakeTest>(nullptr, S_OK), S_OK, u""},
        {"no test", nullptr, S_OK, u""},
        {"information fails", make<FakeTest>(nullptr, E_ACCESSDENIED), E_ACCESSDENIED, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Bstr caption;
        EXPECT_EQ(titles->GetCaption(c.test.get(), caption.put()), c.result);
        EXPECT_EQ(caption.view(), std::u16string_view(c.caption));
    }
}

TEST_F(GlobalServicesTest, HostImagesHoldTheApplicationIcon)
{
    const ComPtr<IHostImages> images = service<IHostImages>(CLSID_HostImages);
    ComPtr<IPictureDisp> icon;
    ASSERT_EQ(images->get_Picture(101, icon.put()), S_OK);
    ASSERT_TRUE(icon);
    LONG width = 0;
    LONG height = 0;
    // Without a buffer the call reports only the size; the second call, with a buffer of width
    // times height pixels, fills it.
    ASSERT_EQ(icon->GetBitmapBits(&width, &height, nullptr), S_OK);
    EXPECT_EQ(width, 32);
    EXPECT_EQ(height, 32);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
    ASSERT_EQ(icon->GetBitmapBits(&width, &height, pixels.data()), S_OK);
    // Pixels lie row by row, so row 16, column 16 is index 16 * 32 + 16 = 528. The top byte of a
    // pixel is its opacity, and 0xFF is fully opaque.
    EXPECT_EQ(pixels[16 * 32 + 16] >> 24, 0xFFu) << "the middle of the icon is opaque";
    EXPECT_NE(pixels[16 * 32 + 16], pixels[2 * 32 + 16]) << "the icon shows a figure, not one colour";

    ComPtr<IPictureDisp> again;
    ASSERT_EQ(images->get_Picture(101, again.put()), S_OK);
    // Asking again while the first picture is held gives the same object, not a copy.
    EXPECT_EQ(again.get(), icon.get());

    // An unknown number is answered with S_OK and no picture, so callers must test the pointer and
    // not only the result.
    for (LONG unknown : {0, 100, 102, -101}) {
        SCOPED_TRACE(unknown);
        ComPtr<IPictureDisp> none;
        EXPECT_EQ(images->get_Picture(unknown, none.put()), S_OK);
        EXPECT_FALSE(none);
    }
    EXPECT_EQ(images->get_Picture(101, nullptr), E_POINTER);
}

} // namespace
