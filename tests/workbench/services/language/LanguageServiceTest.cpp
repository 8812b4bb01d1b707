#include "workbench/services/language/Language.h"

#include "ScopedEnvironment.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/ComObjectCounter.h"
#include "platform/automation/SafeArray.h"
#include "platform/automation/Variant.h"
#include "platform/windowing/WindowHandles.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>

using workbench::Language;
using workbench::LanguageCatalog;

namespace {

// Every object a test makes is gone when it ends.
class LanguageServiceTest : public testing::Test {
protected:
    void TearDown() override
    {
        language.reset();
        EXPECT_EQ(ComObjectCounter::live(), liveBefore);
    }

    // GetText through the interface, the way the plug-in calls it.
    HRESULT getText(const char16_t* key, VARIANT* arguments, std::u16string& text)
    {
        Bstr section(u"VORN");
        Bstr keyText(key);
        Bstr result;
        const HRESULT hr = language->GetText(section.get(), keyText.get(), arguments, result.put());
        text = result.str();
        return hr;
    }

    long liveBefore = ComObjectCounter::live();
    ComPtr<ILanguage> language =
        make<Language>(LanguageCatalog::fromFolder(QStringLiteral(VELMO_SOURCE_LANG_DIR), "de"));
};

Variant variantArray(std::initializer_list<Variant> values, LONG lower = 0)
{
    SafeArray array(VT_VARIANT, static_cast<ULONG>(values.size()), lower);
    LONG index = lower;
    for (const Variant& value : values) EXPECT_EQ(array.put({index++}, value), S_OK);
    return Variant::fromArray(array.detach());
}

Variant textArray(std::initializer_list<const char16_t*> values)
{
    SafeArray array(VT_BSTR, static_cast<ULONG>(values.size()));
    LONG index = 0;
    for (const char16_t* value : values) EXPECT_EQ(array.put({index++}, Variant(value)), S_OK);
    return Variant::fromArray(array.detach());
}

const char16_t twoMarkers[] = u"999::%%1 / %%2";

TEST_F(LanguageServiceTest, ArgumentListsInEveryFormTheHostAccepts)
{
    Variant wrapped = variantArray({Variant(u"x"), Variant(u"y")});
    VARIANT byReference;
    byReference.vt = VT_BYREF | VT_VARIANT;
    byReference.pvarVal = wrapped.get();

    const struct {
        const char* name;
        std::function<Variant()> arguments;
        const char16_t* expected;
    } cases[] = {
        {"empty", [] { return Variant(); }, u"%%1 / %%2"},
        {"omitted", [] { return Variant::missing(); }, u"%%1 / %%2"},
        {"variants of several types", [] { return variantArray({Variant(u"Schutzleiter"), Variant(std::int32_t{12})}); },
         u"Schutzleiter / 12"},
        {"numbers in the invariant form", [] { return variantArray({Variant(12.5), Variant(-0.25)}); }, u"12.5 / -.25"},
        {"Boolean", [] { return variantArray({Variant(true), Variant(false)}); }, u"True / False"},
        {"texts", [] { return textArray({u"A", u"B"}); }, u"A / B"},
        {"one argument leaves the second marker", [] { return textArray({u"A"}); }, u"A / %%2"},
        {"no elements", [] { return textArray({}); }, u"%%1 / %%2"},
        {"lower bound 1", [] { return variantArray({Variant(u"eins"), Variant(u"zwei")}, 1); }, u"eins / zwei"},
        {"a single value", [] { return Variant(u"allein"); }, u"allein / %%2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Variant arguments = c.arguments();
        std::u16string text;
        EXPECT_EQ(getText(twoMarkers, arguments.get(), text), S_OK);
        EXPECT_EQ(text, c.expected);
    }
    std::u16string text;
    EXPECT_EQ(getText(twoMarkers, nullptr, text), S_OK);
    EXPECT_EQ(text, u"%%1 / %%2");
    EXPECT_EQ(getText(twoMarkers, &byReference, text), S_OK);
    EXPECT_EQ(text, u"x / y");
}

TEST_F(LanguageServiceTest, TranslatesThroughTheCatalogue)
{
    std::u16string text;
    Variant arguments = textArray({u"Schutzleiter", u"Leitung 1"});
    EXPECT_EQ(getText(u"20805::The connected VORN does not support the test  %%1 %%2. The test will be recorded as "
                      u"Not Applicable.",
                      arguments.get(), text),
              S_OK);
    EXPECT_EQ(text, u"Das angeschlossene VORN unterstützt die Prüfung  Schutzleiter Leitung 1 nicht. Die Prüfung wird "
                    u"als „Nicht anwendbar“ erfasst.");
    EXPECT_EQ(getText(u"not a key", nullptr, text), S_OK);
    EXPECT_EQ(text, u"not a key");

    Bstr result;
    EXPECT_EQ(language->GetText(nullptr, nullptr, nullptr, result.put()), S_OK);
    EXPECT_TRUE(result.empty());
}

TEST_F(LanguageServiceTest, ArgumentsWithoutTextFailAndLeaveNoResult)
{
    const struct {
        const char* name;
        std::function<Variant()> arguments;
    } cases[] = {
        {"null element", [] { return variantArray({Variant(u"A"), Variant::null()}); }},
        {"null value", [] { return Variant::null(); }},
        {"two dimensions", [] { return Variant::fromArray(SafeArray(VT_VARIANT, 2, 0, 2, 0).detach()); }},
        {"object element", [this] { return variantArray({Variant(static_cast<IUnknown*>(language.get()))}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Variant arguments = c.arguments();
        Bstr section(u"VORN");
        Bstr key(twoMarkers);
        BSTR result = SysAllocString(u"stale");
        BSTR stale = result;
        EXPECT_EQ(language->GetText(section.get(), key.get(), arguments.get(), &result), DISP_E_TYPEMISMATCH);
        EXPECT_EQ(result, nullptr);
        SysFreeString(stale);
    }
    EXPECT_EQ(language->GetText(nullptr, nullptr, nullptr, nullptr), E_POINTER);
}

TEST_F(LanguageServiceTest, UnknownWindowHandleIsAnInvalidArgument)
{
    Bstr section(u"VORN");
    EXPECT_EQ(language->TranslateControls(section.get(), 0), E_INVALIDARG);
    EXPECT_EQ(language->TranslateControls(section.get(), 123456), E_INVALIDARG);
    // The handle of a window that is gone names nothing.
    windowing::Handle stale = 0;
    {
        QLabel gone("20000::VORN Safety Tester");
        stale = windowing::handleOf(&gone);
    }
    EXPECT_EQ(language->TranslateControls(section.get(), stale), E_INVALIDARG);
}

TEST_F(LanguageServiceTest, TranslatesAWindowAndItsChildrenByItsHandle)
{
    QWidget window;
    window.setWindowTitle("20000::VORN Safety Tester");
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel("20000::VORN Safety Tester");
    auto* button = new QPushButton("plain caption");
    button->setToolTip("20000::VORN Safety Tester");
    layout->addWidget(label);
    layout->addWidget(button);

    Bstr section(u"VORN");
    ASSERT_EQ(language->TranslateControls(section.get(), windowing::handleOf(&window)), S_OK);
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("VORN-Sicherheitsprüfgerät"));
    EXPECT_EQ(label->text(), QString::fromUtf8("VORN-Sicherheitsprüfgerät"));
    EXPECT_EQ(button->toolTip(), QString::fromUtf8("VORN-Sicherheitsprüfgerät"));
    EXPECT_EQ(button->text(), "plain caption");
}

TEST_F(LanguageServiceTest, GlobalServiceFormLoadsTheCurrentLanguage)
{
    ScopedEnvironment environment;
    environment.unset("VELMO_LANG_DIR");
    environment.set("VELMO_LANGUAGE", "de");
    EXPECT_EQ(make<Language>()->catalog().code(), "de");
    environment.set("VELMO_LANGUAGE", "en");
    EXPECT_EQ(make<Language>()->catalog().code(), "en");
}

} // namespace
