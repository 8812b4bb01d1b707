// The catalogue built from template data: its shape and texts, what is ignored, and every failure
// of reading and building, which leaves an empty (or partial) catalogue and a report, never a crash.
#include "PluginFixture.h"

#include "platform/automation/ClassFactory.h"
#include "platform/automation/Conversions.h"
#include "platform/automation/Errors.h"
#include "platform/automation/Runtime.h"
#include "platform/registry/RegistryStore.h"
#include "velmoVORN/execution/CVORNSequence.h"
#include "velmoVORN/execution/CVORNTestElement.h"
#include "velmoVORN/host/HostClasses.h"
#include "velmoVORN/plugin/CatalogueBuilder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Installs template data in the registry store, lets a plug-in build its catalogue from it in
// Initialize, and compares the result with an expected shape and the reports written on the way. A
// shape lists identifiers in order, with the members of a sequence in brackets: \"100(410),610\"
// is a sequence with one test, followed by a test. The template has to be installed before the
// plug-in is initialized, because the build reads it there. Reports add up over a whole test, so
// loops over several cases count them before each case.
class CatalogueBuildTest : public PluginFixture {
protected:
    // The catalogue that a plug-in builds from the installed template data.
    std::string shapeAfterInitialize(std::string_view templateData)
    {
        // Each call installs its own text and builds with a new plug-in, so nothing of an earlier
        // case can show up in the shape.
        installTemplate(templateData);
        const ComPtr<CVORNPlugin> plugin = initializedPlugin();
        return plugin ? shapeOf(catalogueOf(plugin.get()).get()) : "no plug-in";
    }

    // The numbers of the reports since the test began, with the class that reported them.
    std::vector<HRESULT> reportedNumbers() const
    {
        std::vector<HRESULT> numbers;
        for (const auto& report : newReports()) {
            // The class is checked here for every report, so callers need to compare only the
            // numbers.
            EXPECT_EQ(report.className, u"CVORNPlugin");
            numbers.push_back(report.number);
        }
        return numbers;
    }
};

TEST_F(CatalogueBuildTest, TwoEntriesGiveASequenceWithTwoTestsAndATest)
{
    installTemplate(templateOf("<TestElement ID=\"100\"><TestElement ID=\"210\"/><TestElement ID=\"410\"/></TestElement>"
                               "<TestElement ID=\"610\"/>"));
    const ComPtr<CVORNPlugin> plugin = initializedPlugin();
    ASSERT_TRUE(plugin);
    const ComPtr<ITestContainer> tests = catalogueOf(plugin.get());
    ASSERT_EQ(countOf(tests.get()), 2);

    const ComPtr<ITestElement> sequence = itemOf(tests.get(), 1);
    // The class behind the interface is what tells a sequence from a test: 100 becomes a
    // CVORNSequence, 210, 410 and 610 become CVORNTestElement.
    ASSERT_TRUE(query_class<CVORNSequence>(sequence.get()));
    EXPECT_EQ(testIdOf(sequence.get()), 100);
    EXPECT_EQ(idOf(sequence.get()), 100);
    const ComPtr<ITestContainer> members = sequence.as<ITestContainer>();
    ASSERT_EQ(countOf(members.get()), 2);
    // Items are counted from 1, so the bounds are 1 and the count.
    for (LONG index = 1; index <= 2; ++index) {
        const ComPtr<ITestElement> member = itemOf(members.get(), index);
        EXPECT_TRUE(query_class<CVORNTestElement>(member.get()));
        // The parent must be the very sequence it was reached through, not an equal copy of it.
        EXPECT_EQ(parentOf(member.get()), sequence);
        Bstr plugInId;
        ASSERT_EQ(member->get_PlugInID(plugInId.put()), S_OK);
        EXPECT_EQ(plugInId.str(), u"VORN(IN)");
    }
    EXPECT_EQ(testIdOf(itemOf(members.get(), 2).get()), 410);

    const ComPtr<ITestElement> test = itemOf(tests.get(), 2);
    EXPECT_TRUE(query_class<CVORNTestElement>(test.get()));
    // A test does not offer the container interface at all, so code walking the catalogue can use
    // that interface to find out whether to descend.
    EXPECT_FALSE(test.as<ITestContainer>());
    EXPECT_EQ(testIdOf(test.get()), 610);
    EXPECT_TRUE(newReports().empty());
}

TEST_F(CatalogueBuildTest, TextsComeFromTheLanguageKeysOfTheChildren)
{
    struct Case {
        const char* children;
        std::u16string_view name;
        std::u16string_view type;
        std::u16string_view parameter;
        std::u16string_view unit;
    };
    // A LID holds a key, \"::\" and a default text. In the last case 21999 is unknown, so the Type
    // becomes its default \"Fallback\"; 21998 is unknown too, but its default is empty, so the
    // Parameter is empty and the name is the Type alone, without \" - \". In the third case it is
    // the Type that is missing, and there the separator stays in front of the Parameter.
    const Case cases[] = {
        // An empty Name: Type, " - " and Parameter; without Parameter the Type alone.
        {"<Type LID=\"21003::Earth leakage\"/><Parameter LID=\"21210::normal condition\"/><Name LID=\"\"/>",
         u"Earth leakage - normal condition", u"Earth leakage", u"normal condition", u""},
        {"<Type LID=\"21003::Earth leakage\"/><Name/>", u"Earth leakage", u"Earth leakage", u"", u""},
        {"<Parameter LID=\"21210::normal condition\"/>", u" - normal condition", u"", u"normal condition", u""},
        // A Name of its own wins; Unit becomes the expected units.
        {"<Name LID=\"21040::Load current\"/><Type LID=\"21009::Current\"/><Unit LID=\"21306::A\"/>",
         u"Load current", u"Current", u"", u"A"},
        // The last child of a name wins, also when it is empty.
        {"<Unit LID=\"21303::mA\"/><Unit LID=\"21304::uA\"/><Type LID=\"21009::Current\"/><Type LID=\"\"/>",
         u"", u"", u"", u"uA"},
        // Children of other names, other cases and texts inside count for nothing.
        {"<type LID=\"21009::Current\"/><Remark LID=\"21009::Current\"/><Type>Current</Type>", u"", u"", u"", u""},
        // Keys the language does not know: the default text, or a text that is no key as it is.
        {"<Type LID=\"21999::Fallback\"/><Unit LID=\"nonsense\"/><Parameter LID=\"21998::\"/>", u"Fallback",
         u"Fallback", u"", u"nonsense"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.children);
        installTemplate(templateOf(std::string("<TestElement ID=\"610\">") + c.children + "</TestElement>"));
        const ComPtr<CVORNPlugin> plugin = initializedPlugin();
        ASSERT_TRUE(plugin);
        const ComPtr<ITestElement> test = itemOf(catalogueOf(plugin.get()).get(), 1);
        ASSERT_TRUE(test);
        EXPECT_EQ(nameOf(test.get()), c.name);
        EXPECT_EQ(typeOf(test.get()), c.type);
        EXPECT_EQ(parameterOf(test.get()), c.parameter);
        EXPECT_EQ(unitOf(test.get()), c.unit);
    }
    // Checked once after all cases: unknown keys, a text that is no key and missing children are
    // ordinary input and are not reported.
    EXPECT_TRUE(newReports().empty());
}

TEST_F(CatalogueBuildTest, SequencesGetTheirTextsToo)
{
    // The sequence has a Name and a Unit next to its member entry, so its texts must be read
    // although one of its children is an entry and not a text.
    installTemplate(templateOf("<TestElement ID=\"900\"><Name LID=\"21109::Patient leakage current, all leads\"/>"
                               "<Unit LID=\"21304::uA\"/><TestElement ID=\"910\"/></TestElement>"));
    const ComPtr<CVORNPlugin> plugin = initializedPlugin();
    ASSERT_TRUE(plugin);
    const ComPtr<ITestElement> sequence = itemOf(catalogueOf(plugin.get()).get(), 1);
    EXPECT_EQ(nameOf(sequence.get()), u"Patient leakage current, all leads");
    EXPECT_EQ(unitOf(sequence.get()), u"uA");
}

TEST_F(CatalogueBuildTest, OnlyExactlyNamedEntriesWhereMembersBelongCount)
{
    // In the last case 620.5 lies halfway between 620 and 621 and goes to the even 620. 1E3 is
    // read as 1000, a multiple of 100, and so gives a sequence even though it has no members,
    // which the empty brackets show.
    const struct {
        const char* entries;
        const char* shape;
    } cases[] = {
        // Entries nested in a test are not its members.
        {"<TestElement ID=\"610\"><TestElement ID=\"620\"/></TestElement>", "610"},
        // Other cases of the name, other elements, texts and comments are passed over.
        {"<testelement ID=\"610\"/><TESTELEMENT ID=\"620\"/><TestElement ID=\"630\"/>", "630"},
        {"<!-- a comment -->text<Other ID=\"610\"/><TestElement ID=\"640\"/>", "640"},
        {"<TestElement ID=\"100\"><testelement ID=\"210\"/><TestElement ID=\"410\"/></TestElement>", "100(410)"},
        // Identifiers in the invariant form, rounded with halves to even.
        {"<TestElement ID=\" 610 \"/><TestElement ID=\"620.5\"/><TestElement ID=\"1E3\"/>", "610,620,1000()"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries);
        EXPECT_EQ(shapeAfterInitialize(templateOf(c.entries)), c.shape);
    }
    EXPECT_TRUE(newReports().empty());
}

TEST_F(CatalogueBuildTest, TheFirstTemplateDataUnderTheRootIsUsed)
{
    // The first TemplateData in document order lies inside Other and is not a direct child of the
    // root, so 210 must not appear. Of the two direct children the first one counts, and 710 is
    // neither used nor merged in.
    EXPECT_EQ(shapeAfterInitialize("<Root><Other><TemplateData><TestElement ID=\"210\"/></TemplateData></Other>"
                                   "<TemplateData><TestElement ID=\"610\"/></TemplateData>"
                                   "<TemplateData><TestElement ID=\"710\"/></TemplateData></Root>"),
              "610");
}

TEST_F(CatalogueBuildTest, TemplateDataThatCannotBeUsedLeavesTheCatalogueEmptyAndSaysWhy)
{
    // The texts fail at different stages: two do not parse, three have no TemplateData directly
    // under the root, one has it without entries, and two contain an entry lacking an identifier.
    // An absent ID and an empty one are treated alike. This is stricter than an identifier that is
    // present but bad, which costs only its own entry.
    const struct {
        const char* text;
        HRESULT number;
    } cases[] = {
        {"this is not XML", hresult_from_bits(0x8004A6C1u)},
        {"<Templates><TemplateData><TestElement ID=\"610\"></Templates>", hresult_from_bits(0x8004A6C1u)},
        {"<Templates/>", HOST_E_INVALID_TEMPLATE},
        {"<TemplateData><TestElement ID=\"610\"/></TemplateData>", HOST_E_INVALID_TEMPLATE},
        {"<Templates><templatedata><TestElement ID=\"610\"/></templatedata></Templates>", HOST_E_INVALID_TEMPLATE},
        {"<Templates><TemplateData/></Templates>", HOST_E_INVALID_TEMPLATE},
        // An entry without an identifier stops the whole build, at any depth.
        {"<Templates><TemplateData><TestElement ID=\"610\"/><TestElement/><TestElement ID=\"620\"/>"
         "</TemplateData></Templates>",
         HOST_E_INVALID_TEMPLATE},
        {"<Templates><TemplateData><TestElement ID=\"100\"><TestElement ID=\"200\"><TestElement ID=\"\"/>"
         "</TestElement></TestElement></TemplateData></Templates>",
         HOST_E_INVALID_TEMPLATE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto before = newReports().size();
        // Even the 610 that stands before the faulty entry is gone: a build that is stopped keeps
        // nothing of what it had made so far.
        EXPECT_EQ(shapeAfterInitialize(c.text), "");
        const auto reports = newReports();
        // Exactly one report for each text, so a failure is not reported again by the steps that
        // follow it.
        ASSERT_EQ(reports.size(), before + 1);
        EXPECT_EQ(reports.back().number, c.number);
        EXPECT_EQ(reports.back().className, u"CVORNPlugin");
        // The source is compared only for the number that the plug-in raises itself; for a text
        // that does not parse only the number and the class are fixed here.
        if (c.number == HOST_E_INVALID_TEMPLATE) {
            EXPECT_EQ(reports.back().source, u"CVORNPlugin");
        }
    }
}

TEST_F(CatalogueBuildTest, ARejectedTemplateLeavesTheCatalogueAsItWas)
{
    installTemplate(templateOf("<TestElement ID=\"610\"/>"));
    const ComPtr<CVORNPlugin> plugin = initializedPlugin();
    ASSERT_TRUE(plugin);
    installTemplate(templateOf("<TestElement ID=\"710\"/><TestElement/>"));
    // The second call still answers S_OK, so a caller learns of the rejected template only from
    // the report. The catalogue keeps 610 and gets no 710, although that entry was valid and came
    // first: a stopped build does not touch the catalogue of the build before it.
    EXPECT_EQ(plugin->Initialize(nullptr), S_OK);
    EXPECT_EQ(shapeOf(catalogueOf(plugin.get()).get()), "610");
    EXPECT_EQ(reportedNumbers(), std::vector<HRESULT>{HOST_E_INVALID_TEMPLATE});
}

TEST_F(CatalogueBuildTest, AnEntryWithABadIdentifierIsLeftOutAndReported)
{
    // The number tells why an identifier is bad. Text that is no number is a type mismatch. A
    // value below 1 after rounding is an invalid argument, so 0.4 counts as 0. A value beyond
    // 2147483647 is an overflow: 4294967906 is 2^32 + 610 and would pass as 610 if it were merely
    // cut to 32 bits.
    const struct {
        const char* id;
        HRESULT number;
    } cases[] = {
        {"abc", DISP_E_TYPEMISMATCH},    {"610x", DISP_E_TYPEMISMATCH}, {"6 10", DISP_E_TYPEMISMATCH},
        {"0", E_INVALIDARG},             {"-610", E_INVALIDARG},        {"0.4", E_INVALIDARG},
        {"2147483648", DISP_E_OVERFLOW}, {"4294967906", DISP_E_OVERFLOW}, {"1e400", DISP_E_OVERFLOW},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const auto before = newReports().size();
        // The bad identifier stands once at the top level and once inside sequence 100. That makes
        // two reports, while the neighbours 210 and 410 and the sequence itself stay.
        EXPECT_EQ(shapeAfterInitialize(templateOf(std::string("<TestElement ID=\"210\"/><TestElement ID=\"") + c.id +
                                                  "\"/><TestElement ID=\"100\"><TestElement ID=\"" + c.id +
                                                  "\"/><TestElement ID=\"410\"/></TestElement>")),
                  "210,100(410)");
        const auto reports = newReports();
        ASSERT_EQ(reports.size(), before + 2);
        // Only the reports of this case are looked at; those before the index belong to earlier
        // identifiers.
        for (std::size_t index = before; index < reports.size(); ++index) {
            EXPECT_EQ(reports[index].number, c.number);
            EXPECT_EQ(reports[index].className, u"CVORNPlugin");
            EXPECT_NE(reports[index].description.find(u"test identifier"), std::u16string::npos);
        }
    }
}

TEST_F(CatalogueBuildTest, TheLargestIdentifierIsAccepted)
{
    // 2147483647 is the largest LONG and the neighbour of the first overflowing value above. It is
    // no multiple of 100, so it appears as a test, without brackets.
    EXPECT_EQ(shapeAfterInitialize(templateOf("<TestElement ID=\"2147483647\"/>")), "2147483647");
    EXPECT_TRUE(newReports().empty());
}

// Entries nested thousands of levels deep: the build keeps MaxDepth levels, reports the first
// entry below them once and leaves it out with everything inside it.
TEST_F(CatalogueBuildTest, DeepNestingIsCutAtTheDepthLimit)
{
    // The identifiers are 100, 200 and so on up to 500000, all multiples of 100, so every level is
    // a sequence and may have members. An identifier of another kind would make a test and end the
    // nesting early.
    constexpr int levels = 5000;
    std::string entries;
    for (int level = 0; level < levels; ++level) entries += "<TestElement ID=\"" + std::to_string((level + 1) * 100) + "\">";
    entries += "<TestElement ID=\"610\"/>";
    for (int level = 0; level < levels; ++level) entries += "</TestElement>";
    installTemplate(templateOf(entries));
    const ComPtr<CVORNPlugin> plugin = initializedPlugin();
    ASSERT_TRUE(plugin);

    int depth = 0;
    ComPtr<ITestContainer> level = catalogueOf(plugin.get());
    // Each level has exactly one member until the cut, where the deepest sequence kept is empty.
    // The count of 0 ends the loop, and depth is then the number of sequences passed.
    while (countOf(level.get()) == 1) {
        ++depth;
        level = itemOf(level.get(), 1).as<ITestContainer>();
    }
    EXPECT_EQ(depth, CatalogueBuilder::MaxDepth);
    const auto reports = newReports();
    // One report for the whole cut-off part: the build does not go into the entries below the
    // limit, which would otherwise add thousands of reports.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].number, E_FAIL);
    EXPECT_NE(reports[0].description.find(u"deeper"), std::u16string::npos);

    // The deepest entry kept is found and copied like any other.
    ComPtr<ITestElement> deepest;
    // The sequence at depth n has the identifier n * 100, so this asks for the last one before the
    // cut.
    ASSERT_EQ(plugin->CreateTest(CatalogueBuilder::MaxDepth * 100, deepest.put()), S_OK);
    EXPECT_TRUE(deepest);
}

TEST_F(CatalogueBuildTest, AKeyWithoutValuesIsReportedAndSoIsTheEmptyTemplate)
{
    registry::RegistryStore store;
    // The key exists but holds no value. That is reported first as a missing configuration; the
    // build then goes on with an empty template text, which does not parse and gives the second
    // report.
    store.createKey("HKEY_LOCAL_MACHINE\\Software\\Tarvo\\velmo\\VORN(IN)");
    const ComPtr<CVORNPlugin> plugin = initializedPlugin();
    ASSERT_TRUE(plugin);
    EXPECT_EQ(countOf(catalogueOf(plugin.get()).get()), 0);
    EXPECT_EQ(reportedNumbers(), (std::vector<HRESULT>{HOST_E_NO_CONFIGURATION, hresult_from_bits(0x8004A6C1u)}));
    EXPECT_EQ(newReports().front().source, u"CVORNPlugin");
}

TEST_F(CatalogueBuildTest, AMissingConfigurationValueIsPassedOverAndTheEmptyTextReported)
{
    registry::RegistryStore store;
    // One unrelated value is enough for the key to count as a configuration. The missing template
    // value itself is not reported, so only the failed parse of the empty text remains, unlike in
    // the test before.
    store.setValue("HKEY_LOCAL_MACHINE\\Software\\Tarvo\\velmo\\VORN(IN)", "LastMTI", std::string("12345"));
    const ComPtr<CVORNPlugin> plugin = initializedPlugin();
    ASSERT_TRUE(plugin);
    EXPECT_EQ(countOf(catalogueOf(plugin.get()).get()), 0);
    EXPECT_EQ(reportedNumbers(), std::vector<HRESULT>{hresult_from_bits(0x8004A6C1u)});
}

TEST_F(CatalogueBuildTest, AnUnreadableRegistryStoreStopsBeforeTheBuild)
{
    // The process number keeps test programs running at the same time from sharing the damaged
    // file.
    const std::filesystem::path damaged =
        std::filesystem::temp_directory_path() / ("velmo-plugin-damaged-" + std::to_string(getpid()) + ".sqlite3");
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the plug-in opens the file.
    std::ofstream(damaged) << "this is no registry store";
    // Copied into a string, because the pointer from getenv need not stay valid once setenv
    // changes the variable. The variable must be set at this point, as a string cannot be made
    // from a null pointer.
    const std::string previous = std::getenv("VELMO_REGISTRY");
    ASSERT_EQ(setenv("VELMO_REGISTRY", damaged.c_str(), 1), 0);
    const ComPtr<CVORNPlugin> plugin = initializedPlugin();
    // Restored before the checks on the plug-in, since a failing ASSERT leaves the test at once
    // and would hand the damaged store to the tests after it.
    ASSERT_EQ(setenv("VELMO_REGISTRY", previous.c_str(), 1), 0);
    std::filesystem::remove(damaged);
    ASSERT_TRUE(plugin);
    EXPECT_EQ(countOf(catalogueOf(plugin.get()).get()), 0);
    const auto reports = newReports();
    // One report, not two: with the store unreadable there is no attempt to parse an empty
    // template, as there is when only the value is missing.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].number, REGKEY_E_CANNOT_OPEN);
    EXPECT_NE(reports[0].source, u"CVORNPlugin") << "passed on with the registry's own source";
    EXPECT_NE(reports[0].description.find(automation::toUtf16(damaged.string())), std::u16string::npos)
        << "and with its description, which names the damaged file: " << automation::toUtf8(reports[0].description);
}

// A class factory standing in for the host's test element base that fails every creation with one
// code, so that the build meets the failures of a host that cannot make its objects.
class FailingFactory : public ComObject<FailingFactory, IClassFactory> {
public:
    explicit FailingFactory(HRESULT code) : m_code(code) {}
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown*, REFIID, void** ppv) override
    {
        // The result is cleared before failing, as COM expects of a method with an out pointer, so
        // the caller never holds an undefined object.
        if (ppv) *ppv = nullptr;
        // Error information is set along with the code, so the build meets a failure that has a
        // source and a description. Whether setting it succeeds does not matter for the code
        // returned.
        ignore_failure(automation::setErrorInfo(u"FailingFactory", u"cannot make a test element base"));
        return m_code;
    }
    HRESULT STDMETHODCALLTYPE LockServer(int) override { return S_OK; }

private:
    HRESULT m_code;
};

TEST_F(CatalogueBuildTest, HostFailuresWhileBuildingFollowTheErrorConvention)
{
    // Sequences do not need the test element base, which is why 100 survives where the build goes
    // on and its brackets are empty. In the last case the three reports belong to 210, 410 and
    // 610. In the first four the build stops at the first test, so there is one report, with the
    // host's number in place of the system code, and no catalogue.
    const struct {
        const char* what;
        HRESULT failure;
        const char* shape;
        std::vector<HRESULT> reports;
    } cases[] = {
        // A library or file that cannot be found, a bad path or file name: the build stops.
        {"library not found", CO_E_DLLNOTFOUND, "", {HOST_E_FILE_NOT_FOUND}},
        {"file not found", hresult_from_bits(0x80070002u), "", {HOST_E_FILE_NOT_FOUND}},
        {"path not found", hresult_from_bits(0x80070003u), "", {HOST_E_BAD_PATH}},
        {"bad file name", hresult_from_bits(0x8007007Bu), "", {HOST_E_BAD_PATH}},
        // The host warning: the step is passed over, the tests are not made, the sequences are.
        {"host warning", HOST_E_IGNORABLE, "100()", {}},
        // Anything else: each test entry is reported and left out; the build goes on.
        {"other", E_OUTOFMEMORY, "100()", {E_OUTOFMEMORY, E_OUTOFMEMORY, E_OUTOFMEMORY}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        installTemplate(templateOf("<TestElement ID=\"100\"><TestElement ID=\"210\"/><TestElement ID=\"410\"/>"
                                   "</TestElement><TestElement ID=\"610\"/>"));
        // Created without being initialized, so that the failing factory can be registered before
        // the build begins.
        const ComPtr<CVORNPlugin> plugin = newPlugin();
        ASSERT_TRUE(plugin);
        const auto before = newReports().size();
        DWORD cookie = 0;
        ASSERT_EQ(CoRegisterClassObject(CLSID_TestElementBase, make<FailingFactory>(c.failure)->identity(),
                                        CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie),
                  S_OK);
        // Initialize answers S_OK for every failure in the table; the outcome shows only in the
        // shape and the reports.
        EXPECT_EQ(plugin->Initialize(nullptr), S_OK);
        // Revoked within the same case, because otherwise the factory would also serve the next
        // case and later tests.
        ASSERT_EQ(CoRevokeClassObject(cookie), S_OK);
        EXPECT_EQ(shapeOf(catalogueOf(plugin.get()).get()), c.shape);
        std::vector<HRESULT> numbers;
        const auto reports = newReports();
        for (std::size_t index = before; index < reports.size(); ++index) numbers.push_back(reports[index].number);
        EXPECT_EQ(numbers, c.reports);
    }
}

TEST_F(CatalogueBuildTest, TheExampleTemplateDataUsesEveryFamily)
{
    std::ifstream file(std::string(VELMO_EXAMPLES_DIR) + "/template-data.xml", std::ios::binary);
    ASSERT_TRUE(file);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    installTemplate(text);
    const ComPtr<CVORNPlugin> plugin = initializedPlugin();
    ASSERT_TRUE(plugin);
    // The shipped example has to build without a single report, so an entry left out for a bad
    // identifier would already show here.
    EXPECT_TRUE(newReports().empty());
    // Sequences may contain sequences, as 2000 does, and an identifier may occur more than once:
    // 410 is a member of both 400 and 2100.
    EXPECT_EQ(shapeOf(catalogueOf(plugin.get()).get()),
              "100(210),400(410,420),600(610,620,630,640),700(710,720,730,740,750,760),"
              "900(910,915,920,925,930,935,940,945,950,955,960,965),1000(1010,1020),"
              "1100(1110,1115,1120,1125,1130,1135,1140,1145,1150,1155,1160,1165),1200(1210,1220),"
              "1300(1230,1235,1240,1245),2000(2100(410,1010),2200(610,710,910)),3000(210,720,1020)");

    // Every test has a name, a type and a unit, and a large icon of its family.
    for (const LONG id : {210, 410, 420, 610, 640, 710, 760, 910, 965, 1010, 1020, 1110, 1165, 1210, 1220, 1230, 1245}) {
        SCOPED_TRACE(id);
        ComPtr<ITestElement> test;
        // Tests are fetched by identifier and not by position, so this also shows that members of
        // nested sequences are found.
        ASSERT_EQ(plugin->CreateTest(id, test.put()), S_OK);
        ASSERT_TRUE(test);
        EXPECT_FALSE(nameOf(test.get()).empty());
        EXPECT_FALSE(typeOf(test.get()).empty());
        EXPECT_FALSE(unitOf(test.get()).empty());
        ComPtr<IPictureDisp> icon;
        // Size 1 asks for the large icon, the form that depends on the family; an identifier
        // outside the families would give no picture.
        ASSERT_EQ(plugin->get_Icon(id, 1, 0, icon.put()), S_OK);
        EXPECT_TRUE(icon);
    }
}

} // namespace
