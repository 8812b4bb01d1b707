// The limits a test family gets from the standards file for a device of a protection class and an
// applied part: each form of the file by each kind of device, a class or part not known, a file
// without limits by class, and the files that are refused. The same through velmo run and velmo
// create is in ClassLimitsRunTest.cpp.
#include "platform/automation/Bstr.h"
#include "workbench/framework/StandardCollection.h"
#include "workbench/run/RunOptions.h"
#include "workbench/run/StandardsLibrary.h"
#include "workbench/services/xml/XmlDocument.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace {

using workbench::DeviceKind;
using workbench::StandardsLibrary;
using workbench::StrictestLimits;

// One standard of family "PLC" (tests 910-965), the entries given.
QByteArray familyFile(const char* entries)
{
    // The entries are spliced in as they stand, without escaping, so each constant below must be
    // well-formed XML on its own. They all land inside one Standard, which is why the tests can
    // expect exactly one standard back.
    return QByteArray(R"(<StandardsLibrary>
  <Standards Family="PLC" TestIDs="910-965">
    <Standard AlphaName="EN 62353" CompleteName="Recurrent test" Flags="1">
      )") + entries + R"(
    </Standard>
  </Standards>
</StandardsLibrary>
)";
}

// No entry by class or part: the limit can't depend on the device, so a device of unknown kind
// gets it too and nothing is reported as taken at its strictest.
constexpr const char* kOneLimit = R"(<Limit Key="NO LIMIT KEY" Unit="uA" High="5000" />)";
// Upper bounds, where the strictest is the smaller number: an unknown part gets 50, not 5000. The
// class plays no role here, so leaving it unknown must not be reported.
constexpr const char* kByPart = R"(<Limit Key="NO LIMIT KEY" Unit="uA" High="5000" />
      <ClassLimit AppliedPart="CF" Key="NO LIMIT KEY" Unit="uA" High="50" />)";
// Lower bounds, where the strictest is the larger number: an unknown class gets 7, not 2. Together
// with the upper bounds above this catches a choice that simply takes the smallest number.
constexpr const char* kByClass = R"(<Limit Key="NO LIMIT KEY" Unit="MOhm" Low="2" />
      <ClassLimit Class="II" Key="NO LIMIT KEY" Unit="MOhm" Low="7" />)";
// Class II before type CF before every device; class I with type CF names both and wins.
constexpr const char* kByBoth = R"(<Limit Key="NO LIMIT KEY" Unit="uA" High="500" />
      <ClassLimit Class="II" Key="NO LIMIT KEY" Unit="uA" High="100" />
      <ClassLimit AppliedPart="CF" Key="NO LIMIT KEY" Unit="uA" High="50" />
      <ClassLimit Class="I" AppliedPart="CF" Key="NO LIMIT KEY" Unit="uA" High="10" />)";
// Lists, in any letter case; a second key that depends on nothing.
constexpr const char* kLists = R"(<Limit Key="NO LIMIT KEY" Unit="uA" High="1000" />
      <ClassLimit Class="i ip" AppliedPart="bf  CF" Key="NO LIMIT KEY" Unit="uA" High="300" />
      <Limit Key="OTHER" Unit="uA" Low="1" High="9" />)";
// A limit for type CF only: other devices get none.
constexpr const char* kOnlyForCf = R"(<ClassLimit AppliedPart="CF" Key="NO LIMIT KEY" Unit="uA" High="50" />)";
// A specific limit more lenient than the one of every device.
constexpr const char* kLenientForClassI = R"(<Limit Key="NO LIMIT KEY" Unit="uA" High="500" />
      <ClassLimit Class="I" Key="NO LIMIT KEY" Unit="uA" High="1000" />)";

// Rows are brace-initialised in field order, so a reordered field silently shifts the texts. The
// name becomes part of the test's name and must be unique, with letters, digits and underscores
// only.
struct ChoiceCase {
    const char* name;
    const char* entries;
    // Protection class first, then applied part. An empty string means not known, while "none" is
    // a known part and so never leads to the strictest limits.
    DeviceKind kind;
    // The limits of the chosen standard, as StandardLimits::shown gives them, joined by "; ".
    const char* limits;
    // The line about what was taken at its strictest; empty: none.
    const char* strictest;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ChoiceCase; without it a failing case would be shown as raw bytes.
void PrintTo(const ChoiceCase& c, std::ostream* os)
{
    *os << c.name;
}

// Compared as a whole, so any change of the wording must be made here too. Only what is both
// unknown and makes a difference is named: with kByPart and nothing known, this line appears and
// not the one about both.
constexpr const char* kPartUnknown =
    "the device's applied part is not known (--applied-part): the limits of family \"PLC\" differ by it, and the strictest are taken";
constexpr const char* kClassUnknown =
    "the device's protection class is not known (--class): the limits of family \"PLC\" differ by it, and the strictest are taken";
constexpr const char* kBothUnknown = "the device's protection class and applied part are not known (--class, --applied-part): the "
                                     "limits of family \"PLC\" differ by them, and the strictest are taken";

const ChoiceCase kChoiceCases[] = {
    {"OneLimitForEveryDevice", kOneLimit, {"I", "CF"}, "at most 5000 uA", ""},
    {"OneLimitNothingKnown", kOneLimit, {}, "at most 5000 uA", ""},
    {"ByPartTypeBF", kByPart, {"I", "BF"}, "at most 5000 uA", ""},
    {"ByPartTypeCF", kByPart, {"II", "CF"}, "at most 50 uA", ""},
    {"ByPartTypeB", kByPart, {"", "B"}, "at most 5000 uA", ""},
    {"ByPartClassAloneKnown", kByPart, {"I", ""}, "at most 50 uA", kPartUnknown},
    {"ByPartNothingKnown", kByPart, {}, "at most 50 uA", kPartUnknown},
    {"ByClassII", kByClass, {"II", ""}, "at least 7 MOhm", ""},
    {"ByClassI", kByClass, {"I", "CF"}, "at least 2 MOhm", ""},
    {"ByClassPartAloneKnown", kByClass, {"", "BF"}, "at least 7 MOhm", kClassUnknown},
    {"BothNamedWins", kByBoth, {"I", "CF"}, "at most 10 uA", ""},
    {"EquallySpecificTakeTheTighter", kByBoth, {"II", "CF"}, "at most 50 uA", ""},
    {"ClassAloneNamed", kByBoth, {"II", "BF"}, "at most 100 uA", ""},
    {"NoneNamedTakesEveryDevices", kByBoth, {"IP", "none"}, "at most 500 uA", ""},
    {"BothKnownClassIPartUnknown", kByBoth, {"I", ""}, "at most 10 uA", kPartUnknown},
    {"BothUnknown", kByBoth, {}, "at most 10 uA", kBothUnknown},
    {"ListedInAnyCase", kLists, {"IP", "CF"}, "at most 300 uA; 1 to 9 uA", ""},
    {"NotListed", kLists, {"II", "CF"}, "at most 1000 uA; 1 to 9 uA", ""},
    {"OnlyForCfOtherPart", kOnlyForCf, {"I", "BF"}, "", ""},
    {"OnlyForCfPartUnknown", kOnlyForCf, {"I", ""}, "at most 50 uA", kPartUnknown},
    {"SpecificMayBeMoreLenient", kLenientForClassI, {"I", "BF"}, "at most 1000 uA", ""},
    {"MoreLenientNeverWhenUnknown", kLenientForClassI, {"", "BF"}, "at most 500 uA", kClassUnknown},
};

class ClassLimitsTest : public testing::Test {
protected:
    // Each call overwrites the same file, so a test has one standards file at a time. The checks
    // are EXPECT because ASSERT can't be used in a function that returns a value. The QFile closes
    // on return, so the content is on disk before the caller loads it.
    QString write(const QByteArray& content) const
    {
        const QString file = m_folder.filePath(QStringLiteral("standards.xml"));
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        EXPECT_EQ(out.write(content), content.size());
        return file;
    }

    // Each test gets a fresh folder, deleted with the fixture; a path from write() is good only
    // within its test.
    QTemporaryDir m_folder;
};

class ClassLimitsChoiceTest : public ClassLimitsTest, public testing::WithParamInterface<ChoiceCase> {};

TEST_P(ClassLimitsChoiceTest, GivesTheFamilyTheLimitsOfTheDevicesKind)
{
    const ChoiceCase& c = GetParam();
    QString problem;
    const std::optional<StandardsLibrary> library = StandardsLibrary::load(write(familyFile(c.entries)), problem);
    ASSERT_TRUE(library) << problem.toStdString();
    // 910 is the first number of the range in familyFile, so this also requires the range to
    // include its lower end.
    const StandardsLibrary::Family* family = library->familyOf(910);
    ASSERT_TRUE(family);
    // Handed to standardsFor, which notes here what it took at its strictest; the line is read
    // only after the choice.
    StrictestLimits strictest;
    const ComPtr<workbench::StandardCollection> chosen = StandardsLibrary::standardsFor(*family, c.kind, strictest);
    ASSERT_EQ(chosen->standards().size(), 1u);
    const workbench::Standard& standard = *chosen->standards()[0];
    // Choosing limits must leave the rest of the standard as the file gives it.
    EXPECT_EQ(standard.alphaName(), u"EN 62353");
    EXPECT_EQ(standard.completeName(), u"Recurrent test");
    EXPECT_EQ(standard.flags(), 1);
    QStringList limits;
    for (const ComPtr<workbench::Limit>& limit : standard.limits()) limits.append(workbench::StandardLimits::shown(*limit));
    // Order counts: with kLists the chosen limit of the first key comes before that of "OTHER",
    // one limit for each key.
    EXPECT_EQ(limits.join(QStringLiteral("; ")), QLatin1String(c.limits));
    EXPECT_EQ(strictest.line(), QLatin1String(c.strictest));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ClassLimitsChoiceTest, testing::ValuesIn(kChoiceCases),
                         [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

TEST_F(ClassLimitsTest, TheHostsCollectionTakesTheLimitsOfEveryDeviceAlone)
{
    QString problem;
    const QString file = write(familyFile(kByBoth));
    const std::optional<StandardsLibrary> library = StandardsLibrary::load(file, problem);
    ASSERT_TRUE(library) << problem.toStdString();
    StrictestLimits strictest;
    // Class IP with part B is fully known but matches no ClassLimit of kByBoth, which leaves the
    // plain limit of 500.
    const ComPtr<workbench::StandardCollection> chosen = StandardsLibrary::standardsFor(*library->familyOf(910), {"IP", "B"}, strictest);

    // What a reader that does not know the entries by class loads, and what a device that none of
    // them names gets, are one and the same, saved.
    const ComPtr<workbench::XmlDocument> document = make<workbench::XmlDocument>();
    ASSERT_EQ(document->loadFile(file), S_OK);
    ComPtr<IXmlElement> root;
    ASSERT_EQ(document->get_DocumentElement(root.put()), S_OK);
    ComPtr<IXmlElement> family;
    ASSERT_EQ(root->SelectChild(Bstr(u"Standards").get(), 0, family.put()), S_OK);
    const ComPtr<workbench::StandardCollection> hosts = make<workbench::StandardCollection>();
    // Loads straight from the family's element, with no device kind given.
    hosts->load(family.get(), nullptr);
    const ComPtr<workbench::XmlDocument> saved = make<workbench::XmlDocument>();
    // Each collection is saved into a document of its own, so the two texts can be compared whole.
    ASSERT_EQ(saved->setDocumentElement(hosts->save(saved.get()).get()), S_OK);
    const ComPtr<workbench::XmlDocument> savedChoice = make<workbench::XmlDocument>();
    ASSERT_EQ(savedChoice->setDocumentElement(chosen->save(savedChoice.get()).get()), S_OK);
    EXPECT_EQ(saved->xml(), savedChoice->xml());
    // Equality alone would also hold if both had lost their limits; this proves the 500 is there.
    EXPECT_NE(saved->xml().find("High=\"500\""), std::string::npos) << saved->xml();
}

TEST_F(ClassLimitsTest, AnEntryByClassThatCannotBeReadRefusesTheFile)
{
    // The problems are beginnings of the message, since the last one leaves the reason for "fifty"
    // open. "BF C" is read as a list: BF passes and C alone is named. A Class of only blanks
    // counts as naming nothing.
    const struct {
        const char* entry;
        const char* problem;
    } cases[] = {
        {R"(<ClassLimit Class="III" Key="K" High="1" />)",
         "family \"PLC\": a ClassLimit of \"EN 62353\" names the protection class \"III\", which is none of I, II, IP"},
        {R"(<ClassLimit AppliedPart="BF C" Key="K" High="1" />)",
         "family \"PLC\": a ClassLimit of \"EN 62353\" names the applied part \"C\", which is none of none, B, BF, CF"},
        {R"(<ClassLimit Class=" " Key="K" High="1" />)", "family \"PLC\": a ClassLimit of \"EN 62353\" names neither a Class nor an AppliedPart"},
        {R"(<ClassLimit AppliedPart="CF" Key="K" High="fifty" />)", "family \"PLC\": a ClassLimit of \"EN 62353\": "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        QString problem;
        const QString file = write(familyFile(c.entry));
        EXPECT_FALSE(StandardsLibrary::load(file, problem));
        EXPECT_TRUE(problem.startsWith(QStringLiteral("the standards file %1, ").arg(file) + QLatin1String(c.problem)))
            << problem.toStdString();
    }
}

TEST(ClassLimitsOptionsTest, ClassAndAppliedPartAreSpelledAsTheRegisterSpellsThem)
{
    // A null problem marks arguments that must be accepted; in the other rows the class and part
    // are not compared. An option not given yields an empty string. Unlike the file's lists, the
    // option takes one part, so "C F" is refused as a whole, and a repeated option is refused even
    // with the same value.
    const struct {
        QStringList arguments;
        const char* protectionClass;
        const char* appliedPart;
        const char* problem;
    } cases[] = {
        {{"p.xml"}, "", "", nullptr},
        {{"p.xml", "--class", "ii", "--applied-part=cf"}, "II", "CF", nullptr},
        {{"p.xml", "--class=IP", "--applied-part", "None"}, "IP", "none", nullptr},
        {{"p.xml", "--class", "III"}, "", "", "--class \"III\" is none of I, II, IP"},
        {{"p.xml", "--applied-part", "C F"}, "", "", "--applied-part \"C F\" is none of none, B, BF, CF"},
        {{"p.xml", "--class", "I", "--class", "I"}, "", "", "--class given twice"},
        {{"p.xml", "--applied-part="}, "", "", "--applied-part needs a value"},
        {{"p.xml", "--class"}, "", "", "--class needs a value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        QString problem;
        const std::optional<workbench::RunOptions> options = workbench::RunOptions::parse(c.arguments, problem);
        // A refused case ends here, because there are no options to look into.
        if (c.problem) {
            EXPECT_FALSE(options);
            EXPECT_EQ(problem, QLatin1String(c.problem));
            continue;
        }
        ASSERT_TRUE(options) << problem.toStdString();
        EXPECT_EQ(options->protectionClass, QLatin1String(c.protectionClass));
        EXPECT_EQ(options->appliedPart, QLatin1String(c.appliedPart));
    }
}

} // namespace
