/*
 * Drives the report service through its automation interface and then looks at the document that
 * the calls built. The fixture holds one report twice: as IReport for the calls, and as the
 * concrete class to reach the document behind them. A test translates captions, sends table
 * settings and tables, and compares the recorded tables, and in one case the text that
 * ReportRenderer makes of them. After each test both references are dropped and the count of live
 * COM objects must be back where it was, so a test that makes extra objects must release them
 * before it ends.
 */
#include "workbench/app/HostRegistration.h"
#include "workbench/services/language/Language.h"
#include "workbench/services/report/Report.h"
#include "workbench/services/report/ReportRenderer.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/ComObjectCounter.h"

#include "ScopedEnvironment.h"

#include <gtest/gtest.h>

using workbench::Language;
using workbench::LanguageCatalog;
using workbench::Report;
using workbench::ReportDocument;
using workbench::ReportRenderer;

namespace {

class ReportServiceTest : public testing::Test {
protected:
    // Both references must go before the count is compared, because either one alone keeps the
    // report alive and would look like a leak.
    void TearDown() override
    {
        report.reset();
        object.reset();
        EXPECT_EQ(ComObjectCounter::live(), liveBefore);
    }

    // Passes the key in the form "number::English text" with a fixed section. A failed call is
    // recorded but does not stop the test; the caller then sees whatever text came back.
    std::u16string translate(const char16_t* key)
    {
        Bstr section(u"VORN");
        Bstr keyText(key);
        Bstr text;
        EXPECT_EQ(report->Translate(section.get(), keyText.get(), nullptr, text.put()), S_OK);
        return text.str();
    }

    // One table as the plug-in prints it: width query, captions, the three settings, the table.
    void printTable(const std::u16string& header, const std::u16string& rows)
    {
        // The outer columns are fixed at 560 + 2240 + 560 = 3360 and the other four share the
        // rest. With the page width of 9760 each gets (9760 - 3360) / 4 = 1600, which is the
        // number the tests expect in the specification.
        LONG width = 0;
        ASSERT_EQ(report->get_Width(10, &width), S_OK);
        const LONG w = (width - 3360) / 4;
        const std::u16string wText = QString::number(w).toStdU16String();
        Bstr columns(u"<+560|<2240|>+" + wText + u"|>+" + wText + u"|^+" + wText + u"|<+!" + wText + u"|<+560;");
        Bstr headerText(header);
        Bstr rowsText(rows);
        ASSERT_EQ(report->put_TableFormat(7), S_OK);
        ASSERT_EQ(report->put_TableBorder(0), S_OK);
        ASSERT_EQ(report->put_TableSpacing(1), S_OK);
        // AddTable takes the addresses of the strings, so it could replace them. Passing copies of
        // the pointers lets the checks below notice a replacement by comparing with the owners.
        BSTR c = columns.get();
        BSTR h = headerText.get();
        BSTR r = rowsText.get();
        ASSERT_EQ(report->AddTable(&c, &h, &r, 0, 0, 0), S_OK);
        // The texts passed by reference come back untouched.
        EXPECT_EQ(c, columns.get());
        EXPECT_EQ(r, rowsText.get());
    }

    // Members are initialized in the order of declaration, so this must stay above object: the
    // count has to be taken before the fixture's own report exists.
    long liveBefore = ComObjectCounter::live();
    // The report gets its own German catalogue from the source folder, so these tests need no
    // registered host classes.
    ComPtr<Report> object =
        make<Report>(make<Language>(LanguageCatalog::fromFolder(QStringLiteral(VELMO_SOURCE_LANG_DIR), "de")));
    ComPtr<IReport> report = object;
};

TEST_F(ReportServiceTest, PluginPrintingSequenceBuildsTheDocument)
{
    const std::u16string caption = translate(u"20900::Configuration:");
    EXPECT_EQ(caption, u"Konfiguration:");
    const std::u16string sentence = translate(u"20902::Lead number 1 tested.");
    // Every call of printTable sends the three settings again, which is why both tables are
    // expected to carry them.
    printTable(u"|{\\i\\b " + caption + u"};", u"|      " + sentence + u";");
    printTable(u"|{\\i\\b " + translate(u"312::Result:") + u"}|{\\i\\b " + translate(u"231::Value") + u"}|{\\i\\b " +
                   translate(u"234::Unit") + u"};",
               u"|      Widerstand|0.12|O|hm;");

    const ReportDocument& document = object->document();
    // A failed ASSERT inside printTable leaves only that helper and not the test, so the number of
    // tables is asserted here before they are indexed.
    ASSERT_EQ(document.tables().size(), 2u);
    for (const auto& table : document.tables()) {
        // Each setting is kept as a pair of identifier and value in the order of the calls: format
        // 7 under 5, border 0 under 16, spacing 1 under 20.
        EXPECT_EQ(table.settings, (std::vector<ReportDocument::Setting>{{5, 7}, {16, 0}, {20, 1}}));
        EXPECT_EQ(table.specification, "<+560|<2240|>+1600|>+1600|^+1600|<+!1600|<+560;");
        EXPECT_EQ(table.options, (std::array<std::int32_t, 3>{0, 0, 0}));
    }
    EXPECT_EQ(document.tables()[0].header, "|{\\i\\b Konfiguration:};");
    EXPECT_EQ(document.tables()[0].rows, "|      Leitung Nummer 1 geprüft.;");

    const QString text = ReportRenderer::toText(document);
    EXPECT_TRUE(text.contains("Konfiguration:"));
    EXPECT_TRUE(text.contains("Leitung Nummer 1 geprüft."));
    EXPECT_TRUE(text.contains("Ergebnis:"));
    EXPECT_TRUE(text.contains("O|hm")) << text.toStdString();
}

TEST_F(ReportServiceTest, WidthQueryAnswersOnlyThePageWidth)
{
    // Starting at -1 shows that the call really wrote its result; a refused query must write 0
    // rather than leave the old value.
    LONG width = -1;
    EXPECT_EQ(report->get_Width(10, &width), S_OK);
    EXPECT_EQ(width, 9760);
    for (LONG other : {0, 1, 9, 11, -10}) {
        SCOPED_TRACE(other);
        width = -1;
        EXPECT_EQ(report->get_Width(other, &width), E_INVALIDARG);
        EXPECT_EQ(width, 0);
    }
    EXPECT_EQ(report->get_Width(10, nullptr), E_POINTER);

    // The page width is a constructor argument, and the width query needs no language service.
    ComPtr<Report> narrow = make<Report>(ComPtr<ILanguage>(), 3356);
    EXPECT_EQ(narrow->get_Width(10, &width), S_OK);
    EXPECT_EQ(width, 3356);
}

TEST_F(ReportServiceTest, AddTableNeedsItsThreeTextsButTakesNullStringsAsEmpty)
{
    // A null BSTR stands for an empty string, while a null address of a BSTR is a missing
    // argument. The first is accepted, the second is refused and adds no table.
    BSTR none = nullptr;
    EXPECT_EQ(report->AddTable(nullptr, &none, &none, 0, 0, 0), E_POINTER);
    EXPECT_EQ(report->AddTable(&none, nullptr, &none, 0, 0, 0), E_POINTER);
    EXPECT_EQ(report->AddTable(&none, &none, nullptr, 0, 0, 0), E_POINTER);
    EXPECT_TRUE(object->document().tables().empty());

    // Three different numbers show that the options are kept in the order they were passed.
    EXPECT_EQ(report->AddTable(&none, &none, &none, 1, 2, 3), S_OK);
    ASSERT_EQ(object->document().tables().size(), 1u);
    const auto& table = object->document().tables().front();
    EXPECT_TRUE(table.specification.isEmpty());
    EXPECT_TRUE(table.rows.isEmpty());
    EXPECT_EQ(table.options, (std::array<std::int32_t, 3>{1, 2, 3}));
}

TEST_F(ReportServiceTest, WithoutItsOwnLanguageServiceTranslatesThroughTheGlobalOneElseEnglish)
{
    // Start from no registrations, whatever earlier tests left, and no objects of this fixture.
    report.reset();
    object.reset();
    // Revoking comes before the count is taken again, so that objects held by an earlier
    // registration are not part of the new baseline that TearDown compares with.
    workbench::revokeHostClasses();
    liveBefore = ComObjectCounter::live();
    ScopedEnvironment environment;
    environment.unset("VELMO_LANG_DIR");
    // The language is chosen before the host classes are registered, so it is in place whenever
    // the language service reads it.
    environment.set("VELMO_LANGUAGE", "de");

    ASSERT_EQ(workbench::registerHostClasses(), S_OK);
    // Made without arguments, the report has no language service of its own and has to find the
    // registered one.
    report = make<Report>();
    EXPECT_EQ(translate(u"20900::Configuration:"), u"Konfiguration:");
    report.reset();
    workbench::revokeHostClasses();

    // With the registration revoked, a new report falls back to the English text that the key
    // carries after "::".
    report = make<Report>();
    EXPECT_EQ(translate(u"20900::Configuration:"), u"Configuration:");
    EXPECT_EQ(report->Translate(nullptr, nullptr, nullptr, nullptr), E_POINTER);
}

TEST_F(ReportServiceTest, AnswersItsInterfacesAndItsClass)
{
    EXPECT_TRUE(report.as<IDispatch>());
    EXPECT_TRUE(report.as<IUnknown>());
    // The report uses a language service but does not pass itself off as one.
    EXPECT_FALSE(report.as<ILanguage>());
    // query_class leads from the interface back to the implementing object, which must be the very
    // one the fixture made.
    EXPECT_EQ(query_class<Report>(report.get()), object);
}

} // namespace
