// The configuration: its stored form, loading of partial and foreign elements, cloning, the lead
// sentence, the report table and the settings tree.
#include "FakeElement.h"
#include "RecordingReport.h"
#include "XmlFixture.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Conversions.h"
#include "velmoVORN/testdata/CVORNTestConfiguration.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Gives the XML text of what Save creates, for comparison with a literal. The check is an EXPECT
// because ASSERT macros cannot be used in a function that returns a value.
std::string saved(CVORNTestConfiguration& config)
{
    XmlFixture xml;
    ComPtr<IXmlElement> element;
    EXPECT_EQ(config.Save(xml.document(), element.put()), S_OK);
    return xml.text(element.get());
}

TEST(TestConfigurationTest, ANewConfigurationOffersBothButtonsAndNoValues)
{
    ComPtr<CVORNTestConfiguration> config = make<CVORNTestConfiguration>();
    // 3 is bit 1 for the NA button plus bit 2 for the skip button; no lead bit is set.
    EXPECT_EQ(config->Options(), 3);
    EXPECT_EQ(config->ValueFilter(), 1);
    EXPECT_EQ(config->LeadKey(), u"");
    EXPECT_EQ(config->Owner(), nullptr);
    // Starting from VARIANT_FALSE exposes a getter that returns S_OK without writing. The
    // comparison uses VARIANT_TRUE because its value is -1, not 1.
    VARIANT_BOOL hasDialog = VARIANT_FALSE;
    EXPECT_EQ(config->get_HasDialog(&hasDialog), S_OK);
    EXPECT_EQ(hasDialog, VARIANT_TRUE);
    EXPECT_EQ(saved(*config), R"(<PlugInData><VORNConfig Options="3" ValueFilter="No values" /></PlugInData>)");
}

struct FilterSaveCase {
    LONG code;
    const char* stored;
};

// Codes 1 to 4 have a text. 0 and the unknown 7 leave the ValueFilter attribute out altogether,
// while Options is written in every case.
constexpr FilterSaveCase filter_save_cases[] = {
    {0, R"(<PlugInData><VORNConfig Options="4099" /></PlugInData>)"},
    {1, R"(<PlugInData><VORNConfig Options="4099" ValueFilter="No values" /></PlugInData>)"},
    {2, R"(<PlugInData><VORNConfig Options="4099" ValueFilter="All values" /></PlugInData>)"},
    {3, R"(<PlugInData><VORNConfig Options="4099" ValueFilter="Maximum value" /></PlugInData>)"},
    {4, R"(<PlugInData><VORNConfig Options="4099" ValueFilter="Minimum value" /></PlugInData>)"},
    {7, R"(<PlugInData><VORNConfig Options="4099" /></PlugInData>)"},
};

TEST(TestConfigurationTest, SaveWritesTheFilterTextOnlyForAKnownCode)
{
    for (const FilterSaveCase& c : filter_save_cases) {
        SCOPED_TRACE(c.code);
        ComPtr<CVORNTestConfiguration> config = make<CVORNTestConfiguration>();
        config->SetOptions(4099);
        config->SetValueFilter(c.code);
        EXPECT_EQ(saved(*config), c.stored);
    }
}

TEST(TestConfigurationTest, NegativeOptionsAreStoredAsSignedDecimal)
{
    ComPtr<CVORNTestConfiguration> config = make<CVORNTestConfiguration>();
    // With all bits set the number must come out as -1, not as the unsigned 4294967295. The filter
    // of 0 keeps its attribute out of the expected text.
    config->SetOptions(-1);
    config->SetValueFilter(0);
    EXPECT_EQ(saved(*config), R"(<PlugInData><VORNConfig Options="-1" /></PlugInData>)");
}

// The two attributes fail differently. An Options value that is missing, not wholly a number or
// beyond 32 bits (4294967296 is 2 to the power 32) keeps the old options, whereas a missing or
// unknown ValueFilter resets the filter to 0. Without a VORNConfig child both stay as they were.
struct LoadCase {
    const char* name;
    const char* xml;
    LONG options;
    // With two VORNConfig children the second is applied in full: its Options of 11 replaces 9,
    // and its missing filter turns the 2 read from the first child into 0.
    LONG valueFilter;
};

// Loaded into a configuration with options 7 and value filter 2.
constexpr LoadCase load_cases[] = {
    {"full", R"(<PlugInData><VORNConfig Options="4099" ValueFilter="Minimum value"/></PlugInData>)", 4099, 4},
    {"no filter gives 0", R"(<PlugInData><VORNConfig Options="5"/></PlugInData>)", 5, 0},
    {"unknown filter text gives 0", R"(<PlugInData><VORNConfig Options="5" ValueFilter="maximum value"/></PlugInData>)", 5, 0},
    {"options no number keeps options", R"(<PlugInData><VORNConfig Options="abc" ValueFilter="All values"/></PlugInData>)", 7, 2},
    {"options with trailing letters keeps options", R"(<PlugInData><VORNConfig Options="12abc" ValueFilter="No values"/></PlugInData>)", 7, 1},
    {"missing options keeps options", R"(<PlugInData><VORNConfig ValueFilter="No values"/></PlugInData>)", 7, 1},
    {"options beyond 32 bits keep options", R"(<PlugInData><VORNConfig Options="4294967296" ValueFilter="No values"/></PlugInData>)", 7, 1},
    {"options with blanks around", R"(<PlugInData><VORNConfig Options=" 12 " ValueFilter="No values"/></PlugInData>)", 12, 1},
    {"no VORNConfig child changes nothing", R"(<PlugInData><Other Options="5" ValueFilter="No values"/></PlugInData>)", 7, 2},
    {"names are case-sensitive", R"(<PlugInData><vornconfig Options="5" ValueFilter="No values"/></PlugInData>)", 7, 2},
    {"empty element", R"(<PlugInData/>)", 7, 2},
    {"texts and comments among the children", R"(<PlugInData>text<!-- c --><VORNConfig Options="9" ValueFilter="All values"/></PlugInData>)", 9, 2},
    {"the last VORNConfig wins", R"(<PlugInData><VORNConfig Options="9" ValueFilter="All values"/><VORNConfig Options="11"/></PlugInData>)", 11, 0},
    {"foreign root name", R"(<Whatever><VORNConfig Options="8" ValueFilter="Maximum value"/></Whatever>)", 8, 3},
};

TEST(TestConfigurationTest, LoadReadsOptionsAndFilterFromTheVORNConfigChild)
{
    for (const LoadCase& c : load_cases) {
        SCOPED_TRACE(c.name);
        ComPtr<CVORNTestConfiguration> config = make<CVORNTestConfiguration>();
        // 7 and 2 differ from the initial 3 and 1, so a value that Load kept can be told from one
        // it reset to the default.
        config->SetOptions(7);
        config->SetValueFilter(2);
        ComPtr<IXmlElement> element = XmlFixture::parse(c.xml);
        EXPECT_EQ(config->Load(element.get(), nullptr), S_OK);
        EXPECT_EQ(config->Options(), c.options);
        EXPECT_EQ(config->ValueFilter(), c.valueFilter);
    }
}

TEST(TestConfigurationTest, AFilterOfZeroSavesWithoutAttributeAndLoadsBackAsZero)
{
    ComPtr<CVORNTestConfiguration> config = make<CVORNTestConfiguration>();
    config->SetValueFilter(0);
    XmlFixture xml;
    ComPtr<IXmlElement> element;
    ASSERT_EQ(config->Save(xml.document(), element.put()), S_OK);
    // The new configuration starts with filter 1, so the 0 expected below proves that Load resets
    // the filter when the attribute is missing. A kept value would show up as 1.
    ComPtr<CVORNTestConfiguration> loaded = make<CVORNTestConfiguration>();
    EXPECT_EQ(loaded->Load(element.get(), nullptr), S_OK);
    EXPECT_EQ(loaded->ValueFilter(), 0);
    EXPECT_EQ(loaded->Options(), 3);
}

TEST(TestConfigurationTest, LoadAndSaveWithoutXmlObjectsChangeNothing)
{
    ComPtr<CVORNTestConfiguration> config = make<CVORNTestConfiguration>();
    // A null element or document counts as nothing to do, not as an error: the call returns S_OK,
    // the options stay at 3 and Save leaves the output pointer null. Callers therefore cannot take
    // S_OK as proof that an element was made.
    EXPECT_EQ(config->Load(nullptr, nullptr), S_OK);
    EXPECT_EQ(config->Options(), 3);
    ComPtr<IXmlElement> element;
    EXPECT_EQ(config->Save(nullptr, element.put()), S_OK);
    EXPECT_EQ(element, nullptr);
}

TEST(TestConfigurationTest, CloneKeepsOptionsAndFilterButNotOwnerAndLeadKeyAndIsIndependent)
{
    ComPtr<FakeElement> owner = FakeElement::test(1110);
    CVORNTestConfiguration& config = owner->configuration();
    config.SetOptions(4099 | 8);
    config.SetValueFilter(4);
    // The key is set so that the empty key of the clone shows it was left behind; a new
    // configuration has an empty key anyway.
    config.SetLeadKey(u"Lead 2 key");

    ComPtr<IConfigData> cloned;
    ASSERT_EQ(config.Clone(cloned.put()), S_OK);
    // Clone hands out an interface, so the concrete class is fetched from it to reach the options,
    // filter, owner and lead key.
    ComPtr<CVORNTestConfiguration> copy = query_class<CVORNTestConfiguration>(cloned.get());
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), &config);
    EXPECT_EQ(copy->Options(), 4099 | 8);
    EXPECT_EQ(copy->ValueFilter(), 4);
    EXPECT_EQ(copy->Owner(), nullptr);
    EXPECT_EQ(copy->LeadKey(), u"");

    // Changing the copy and then reading the source again shows that the two share no state.
    copy->SetOptions(3);
    copy->SetValueFilter(1);
    EXPECT_EQ(config.Options(), 4099 | 8);
    EXPECT_EQ(config.ValueFilter(), 4);
}

struct LeadsCase {
    LONG testType;
    // Bits 1 and 2 belong to the buttons. Lead n has the bit 1 << (n + 1), so 4 is lead 1, 8 is
    // lead 2 and 2048 is lead 10; 4096 stands for all leads.
    LONG options;
    const char* sentence;
};

// Types 1210, 1220, 1230 and 1240 have a fixed sentence whatever the bits say. For the other types
// listed the lowest lead bit decides: 3 | 8 | 32 skips the button bits and gives lead 2, not lead
// 4. The bit 4096 counts only when no single lead is set, so 4096 | 16 gives lead 3.
constexpr LeadsCase leads_cases[] = {
    {1220, 4, "Some leads tested."},
    {1220, 0, "Some leads tested."},
    {1220, 4096, "Some leads tested."},
    {1210, 0, "All leads tested."},
    {1230, 8, "All leads tested."},
    {1240, 3, "All leads tested."},
    {1110, 3 | 8 | 32, "Lead number 2 tested."},
    {1110, 4, "Lead number 1 tested."},
    {1110, 2048, "Lead number 10 tested."},
    {1110, 3, "No leads tested."},
    {910, 4096, "All leads tested."},
    {910, 4096 | 16, "Lead number 3 tested."},
    {610, 3 | 1024, "Lead number 9 tested."},
    {0, 0, "No leads tested."},
};

TEST(TestConfigurationTest, TheLeadSentenceFollowsTheTestTypeThenTheLowestLeadBit)
{
    for (const LeadsCase& c : leads_cases) {
        SCOPED_TRACE(std::to_string(c.testType) + " / " + std::to_string(c.options));
        // The test type reaches the configuration through its owner, so each case needs an element
        // of its own type.
        ComPtr<FakeElement> owner = FakeElement::test(c.testType);
        owner->configuration().SetOptions(c.options);
        ComPtr<RecordingReport> report = make<RecordingReport>();
        EXPECT_EQ(automation::toUtf8(owner->configuration().LeadsText(report.get())), c.sentence);
    }
}

TEST(TestConfigurationTest, WithoutOwnerTheSentenceComesFromTheBitsAndWithoutReportItIsEmpty)
{
    ComPtr<CVORNTestConfiguration> config = make<CVORNTestConfiguration>();
    // 64 is 1 << 6, the bit of lead 5; the button bits in 3 do not affect the sentence.
    config->SetOptions(3 | 64);
    ComPtr<RecordingReport> report = make<RecordingReport>();
    EXPECT_EQ(config->LeadsText(report.get()), u"Lead number 5 tested.");
    // The sentence is translated through the report, so without one the result is empty even
    // though a lead bit is set.
    EXPECT_EQ(config->LeadsText(nullptr), u"");
}

TEST(TestConfigurationTest, PrintReportTranslatesThroughTheReportAndPrintsOneTable)
{
    ComPtr<FakeElement> owner = FakeElement::test(1110);
    owner->configuration().SetOptions(3 | 8 | 32);
    // The width decides the column sizes. The fixed columns take 560 + 2240 + 560 = 3360, and the
    // remaining 6400 is shared by four columns of 1600.
    ComPtr<RecordingReport> report = make<RecordingReport>(9760);
    EXPECT_EQ(owner->configuration().PrintReport(report.get()), S_OK);
    // The order matters, since the whole call list is compared: the width is asked for first, both
    // texts are translated next, and the format, border and spacing are set before the table is
    // added. The last two literals have no comma between them and form one entry.
    const std::vector<std::string> expected = {
        "Width 10",
        "Translate VORN 20900::Configuration:",
        "Translate VORN 20903::Lead number 2 tested.",
        "TableFormat 7",
        "TableBorder 0",
        "TableSpacing 1",
        "AddTable <+560|<2240|>+1600|>+1600|^+1600|<+!1600|<+560; |{\\i\\b Configuration:}; "
        "|      Lead number 2 tested.; 0 0 0",
    };
    EXPECT_EQ(report->calls(), expected);
}

TEST(TestConfigurationTest, TranslatedTextsGoIntoTheTableUnescaped)
{
    ComPtr<CVORNTestConfiguration> config = make<CVORNTestConfiguration>();
    // 3360 is exactly the sum of the fixed columns, so the four shared columns shrink to 0.
    ComPtr<RecordingReport> report = make<RecordingReport>(3360);
    report->translateAs(u"20900::Configuration:", u"A|B;");
    // The key must be the one for options without a lead bit, because the configuration is new and
    // its options are 3.
    report->translateAs(u"20914::No leads tested.", u"x;y|z");
    EXPECT_EQ(config->PrintReport(report.get()), S_OK);
    // Bars and semicolons of a translation stay as they are, so they act as cell and row
    // separators in the table text. AddTable is the last call, which is why back() finds it.
    EXPECT_EQ(report->calls().back(), "AddTable <+560|<2240|>+0|>+0|^+0|<+!0|<+560; |{\\i\\b A|B;}; |      x;y|z; 0 0 0");
}

// A plain copy of what the tests compare, so they need not touch the Qt items themselves.
struct TreeNode {
    std::string key;
    std::string text;
    bool checked;
};

// Besides copying, this checks on each use that the tree is flat and that its nodes can be ticked
// by the user. A partially checked node would be read as unchecked.
std::vector<TreeNode> nodesOf(const QTreeWidget& tree)
{
    std::vector<TreeNode> nodes;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = tree.topLevelItem(i);
        EXPECT_EQ(item->childCount(), 0);
        EXPECT_TRUE(item->flags() & Qt::ItemIsUserCheckable);
        // The key sits in the item's data under its own role, apart from the visible text, which
        // is translated.
        nodes.push_back({item->data(0, CVORNTestConfiguration::NodeKeyRole).toString().toStdString(),
                         item->text(0).toStdString(), item->checkState(0) == Qt::Checked});
    }
    return nodes;
}

std::vector<std::string> keysOf(const std::vector<TreeNode>& nodes)
{
    std::vector<std::string> keys;
    for (const TreeNode& node : nodes) keys.push_back(node.key);
    return keys;
}

const std::vector<std::string> buttons = {"NA key", "Skip key"};
// The order follows the option bits: the node at index i is ticked by bit 1 << i, from NA at index
// 0 (bit 1) to lead 10 at index 11 (bit 2048). The all-leads node follows at index 12 (bit 4096).
const std::vector<std::string> ten_leads = {"NA key",     "Skip key",   "Lead 1 key", "Lead 2 key",
                                            "Lead 3 key", "Lead 4 key", "Lead 5 key", "Lead 6 key",
                                            "Lead 7 key", "Lead 8 key", "Lead 9 key", "Lead 10 key"};
std::vector<std::string> withAllLeads()
{
    std::vector<std::string> keys = ten_leads;
    keys.push_back("All leads key");
    return keys;
}

TEST(TestConfigurationTest, TheSettingsTreeOffersTheLeadNodesOfTheTestType)
{
    // The types sit on both sides of each range limit: 1110 to 1165 offers ten leads, 910 to 965
    // adds the all-leads node, and 909, 966, 1109 and 1166 just outside get the buttons alone.
    // Type 610 has no lead nodes either, although its sentence still follows the lead bits.
    const struct {
        LONG testType;
        std::vector<std::string> keys;
    } cases[] = {
        {1110, ten_leads},  {1165, ten_leads}, {1109, buttons}, {1166, buttons}, {910, withAllLeads()},
        {965, withAllLeads()}, {909, buttons}, {966, buttons}, {1210, buttons}, {610, buttons},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.testType);
        ComPtr<FakeElement> owner = FakeElement::test(c.testType);
        QTreeWidget tree;
        owner->configuration().FillSettingsTree(&tree);
        EXPECT_EQ(keysOf(nodesOf(tree)), c.keys);
    }
}

TEST(TestConfigurationTest, TheSettingsTreeWithoutOwnerHoldsOnlyTheButtons)
{
    // Without an owner there is no test type to choose lead nodes by, so the tree is the same as
    // for a type outside both ranges.
    ComPtr<CVORNTestConfiguration> config = make<CVORNTestConfiguration>();
    QTreeWidget tree;
    config->FillSettingsTree(&tree);
    EXPECT_EQ(keysOf(nodesOf(tree)), buttons);
}

TEST(TestConfigurationTest, TreeNodesAreTranslatedCheckedByTheirBitsAndTheLastCheckedLeadIsTheLeadKey)
{
    ComPtr<FakeElement> owner = FakeElement::test(910);
    CVORNTestConfiguration& config = owner->configuration();
    // These bits tick the nodes at index 1, 3, 5 and 12, that is skip, lead 2, lead 4 and all
    // leads.
    config.SetOptions(2 | 8 | 32 | 4096);
    QTreeWidget tree;
    config.FillSettingsTree(&tree);
    const std::vector<TreeNode> nodes = nodesOf(tree);
    // This must be an ASSERT, because the lines below index up to 12 and would read past the end
    // of a shorter list.
    ASSERT_EQ(nodes.size(), 13u);
    EXPECT_EQ(nodes[0].text, "Enable NA button in test guide");
    EXPECT_FALSE(nodes[0].checked);
    EXPECT_EQ(nodes[1].text, "Enable skip button in test guide");
    EXPECT_TRUE(nodes[1].checked);
    EXPECT_EQ(nodes[2].text, "Lead 1");
    EXPECT_FALSE(nodes[2].checked);
    EXPECT_TRUE(nodes[3].checked);   // lead 2
    EXPECT_TRUE(nodes[5].checked);   // lead 4
    EXPECT_EQ(nodes[11].text, "Lead 10");
    EXPECT_EQ(nodes[12].text, "All Leads");
    EXPECT_TRUE(nodes[12].checked);
    for (int unchecked : {4, 6, 7, 8, 9, 10, 11}) EXPECT_FALSE(nodes[static_cast<std::size_t>(unchecked)].checked) << unchecked;
    // Filling the tree also sets the lead key, and the last ticked lead wins: lead 2, then lead 4,
    // then all leads. The lead sentence goes the other way and takes the lowest lead.
    EXPECT_EQ(config.LeadKey(), u"All leads key");
    // Ticking the nodes while the tree is filled must not write back into the options.
    EXPECT_EQ(config.Options(), 2 | 8 | 32 | 4096);
}

TEST(TestConfigurationTest, AFilledTreeWithoutCheckedLeadLeavesTheLeadKey)
{
    ComPtr<FakeElement> owner = FakeElement::test(1110);
    // Options of 1 tick just the NA node, so no lead supplies a new key. The earlier key has to
    // survive the filling instead of being cleared.
    owner->configuration().SetLeadKey(u"Lead 3 key");
    owner->configuration().SetOptions(1);
    QTreeWidget tree;
    owner->configuration().FillSettingsTree(&tree);
    EXPECT_EQ(owner->configuration().LeadKey(), u"Lead 3 key");
    EXPECT_TRUE(nodesOf(tree)[0].checked);
}

} // namespace
