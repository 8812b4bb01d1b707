/*
 * Keeps one configuration's option bits and value filter and carries them between stored XML, an
 * editor's settings tree and the printed report. CreateDialog picks the editor by the owner's
 * kind, links it to this object and has FillSettingsTree turn the bits into check boxes; the
 * editor then writes the user's changes back here. The owner's test type decides which lead nodes
 * the tree offers and can fix the report's leads sentence, so SetOwner has to come before both.
 */
#include "velmoVORN/testdata/CVORNTestConfiguration.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Conversions.h"
#include "platform/automation/Errors.h"
#include "velmoVORN/common/QtText.h"
#include "velmoVORN/common/RecordSupport.h"
#include "velmoVORN/testdata/FElementSetup.h"
#include "velmoVORN/testdata/ReportMarkup.h"
#include "velmoVORN/testdata/XVORNSeqConfiguration.h"
#include "velmoVORN/testdata/XVORNTestConfiguration.h"

#include <QComboBox>
#include <QString>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <memory>

namespace {

using vorn::toQString;

constexpr std::u16string_view ConfigElement = u"PlugInData";
constexpr std::u16string_view OptionsElement = u"VORNConfig";
constexpr std::u16string_view OptionsAttribute = u"Options";
constexpr std::u16string_view FilterAttribute = u"ValueFilter";
constexpr std::u16string_view ReportCaption = u"20900::Configuration:";
constexpr std::u16string_view TestEditorControl = u"velmoVORN.XVORNTestConfiguration";
constexpr std::u16string_view SeqEditorControl = u"velmoVORN.XVORNSeqConfiguration";

// The entry of the sequence editor's list that shows a value filter code (unset shows the first).
constexpr int valueFilterListIndex(LONG code)
{
    // Codes 1 to 4 map to entries 0 to 3, so MaximumValue (3) selects entry 2; any other code
    // falls back to entry 0. The list's order has to follow the codes.
    return code >= CVORNTestConfiguration::NoValues && code <= CVORNTestConfiguration::MinimumValue ? int(code - 1) : 0;
}

struct FilterText {
    LONG code;
    std::u16string_view text;
};
// Read in both directions: Save writes the text of a code, Load finds the code by exact text.
// Rewording an entry would make configurations stored with the old text load as FilterUnset.
constexpr FilterText filter_texts[] = {
    {CVORNTestConfiguration::NoValues, u"No values"},
    {CVORNTestConfiguration::AllValues, u"All values"},
    {CVORNTestConfiguration::MaximumValue, u"Maximum value"},
    {CVORNTestConfiguration::MinimumValue, u"Minimum value"},
};

// The lead sentences for leads 1 to 10, in bit order.
constexpr std::u16string_view lead_sentences[] = {
    u"20902::Lead number 1 tested.", u"20903::Lead number 2 tested.", u"20904::Lead number 3 tested.",
    u"20905::Lead number 4 tested.", u"20906::Lead number 5 tested.", u"20907::Lead number 6 tested.",
    u"20908::Lead number 7 tested.", u"20909::Lead number 8 tested.", u"20910::Lead number 9 tested.",
    u"20911::Lead number 10 tested.",
};
constexpr std::u16string_view AllLeadsSentence = u"20912::All leads tested.";
constexpr std::u16string_view SomeLeadsSentence = u"20913::Some leads tested.";
constexpr std::u16string_view NoLeadsSentence = u"20914::No leads tested.";

// Test types whose lead nodes the settings tree offers.
constexpr bool hasTenLeads(LONG testType) { return testType >= 1110 && testType <= 1165; }
constexpr bool hasAllLeadsChoice(LONG testType) { return testType >= 910 && testType <= 965; }

// Leaves out the NA (1) and skip (2) bits. It expects the single bit of a node, not a combined
// options value.
constexpr bool isLeadBit(LONG bit) { return bit >= CVORNTestConfiguration::Lead1 && bit <= CVORNTestConfiguration::AllLeads; }

} // namespace

// FillSettingsTree picks nodes by position: 0 and 1 are the buttons, 2 to 11 the ten leads, 12 all
// leads, so the order must stay. The editors compare the keys literally to find the bit to change.
const std::array<CVORNTestConfiguration::OptionNode, 13> CVORNTestConfiguration::option_nodes = {{
    {1, u"NA key", u"20784::Enable NA button in test guide"},
    {2, u"Skip key", u"20773::Enable skip button in test guide"},
    {4, u"Lead 1 key", u"20774::Lead 1"},
    {8, u"Lead 2 key", u"20775::Lead 2"},
    {16, u"Lead 3 key", u"20776::Lead 3"},
    {32, u"Lead 4 key", u"20777::Lead 4"},
    {64, u"Lead 5 key", u"20778::Lead 5"},
    {128, u"Lead 6 key", u"20779::Lead 6"},
    {256, u"Lead 7 key", u"20780::Lead 7"},
    {512, u"Lead 8 key", u"20781::Lead 8"},
    {1024, u"Lead 9 key", u"20782::Lead 9"},
    {2048, u"Lead 10 key", u"20783::Lead 10"},
    {4096, u"All leads key", u"20785::All Leads"},
}};

std::optional<std::u16string_view> CVORNTestConfiguration::valueFilterText(LONG code) noexcept
{
    for (const FilterText& entry : filter_texts)
        if (entry.code == code) return entry.text;
    return std::nullopt;
}

LONG CVORNTestConfiguration::valueFilterCode(std::u16string_view text) noexcept
{
    for (const FilterText& entry : filter_texts)
        if (entry.text == text) return entry.code;
    return FilterUnset;
}

HRESULT CVORNTestConfiguration::get_HasDialog(VARIANT_BOOL* pVal)
{
    return guarded([&]() -> HRESULT {
        if (!pVal) return E_POINTER;
        *pVal = VARIANT_TRUE;
        return S_OK;
    });
}

HRESULT CVORNTestConfiguration::Clone(IConfigData** pVal)
{
    return guarded([&]() -> HRESULT {
        if (!pVal) return E_POINTER;
        *pVal = nullptr;
        // The copy starts without an owner and with an empty lead key. Until SetOwner is called on
        // it, its test type counts as 0 and CreateDialog gives it the test editor.
        ComPtr<CVORNTestConfiguration> copy = make<CVORNTestConfiguration>();
        copy->m_options = m_options;
        copy->m_valueFilter = m_valueFilter;
        *pVal = copy->interface<IConfigData>();
        (*pVal)->AddRef();
        return S_OK;
    });
}

HRESULT CVORNTestConfiguration::CreateDialog(IDialog** pVal)
{
    return guarded([&]() -> HRESULT {
        if (!pVal) return E_POINTER;
        *pVal = nullptr;
        // A configuration without an owner is treated as that of a test. If the created control is
        // not of the expected editor class, tree stays null and the dialog is still returned, with
        // no nodes filled in.
        const bool sequence = m_owner && m_owner->ownerIsSequence();
        ComPtr<FElementSetup> dialog = make<FElementSetup>();
        const PlugInControl editor = dialog->CreateSetupCtrl(sequence ? SeqEditorControl : TestEditorControl);
        QTreeWidget* tree = nullptr;
        if (sequence) {
            if (ComPtr<XVORNSeqConfiguration> seqEditor = query_class<XVORNSeqConfiguration>(editor.object.get())) {
                // The editor must know its configuration before the list entry is chosen below,
                // because that choice writes the filter back.
                seqEditor->Owner(this);
                tree = qobject_cast<QTreeWidget*>(seqEditor->GetControl(-1, u"tvwSettings"));
                // Choosing the entry acts as the user's list click: it writes the filter back.
                if (auto* list = qobject_cast<QComboBox*>(seqEditor->GetControl(-1, u"cmbAssign")))
                    list->setCurrentIndex(valueFilterListIndex(m_valueFilter));
            }
        } else if (ComPtr<XVORNTestConfiguration> testEditor = query_class<XVORNTestConfiguration>(editor.object.get())) {
            testEditor->Owner(this);
            tree = qobject_cast<QTreeWidget*>(testEditor->GetControl(-1, u"tvwSettings"));
        }
        if (tree) FillSettingsTree(tree);
        *pVal = dialog->interface<IDialog>();
        (*pVal)->AddRef();
        return S_OK;
    });
}

HRESULT CVORNTestConfiguration::Load(IXmlElement* ixeIn, ILog*)
{
    return guarded([&] {
        testdata::forEachChildElement(ixeIn, [&](std::u16string_view name, IXmlElement* child) {
            // ixeIn is expected to be the outer element that Save returns, since its children are
            // searched. Without a matching child, options and filter keep their values.
            if (name != OptionsElement) return;
            Bstr options;
            ignore_failure(child->get_Attribute(Bstr(OptionsAttribute).get(), options.put()));
            // Only a text that is a number as a whole changes the options.
            double number = 0;
            // For example, "7" gives NA button, skip button and lead 1 (1 + 2 + 4). A number that
            // the second conversion refuses changes nothing either.
            std::int32_t rounded = 0;
            if (SUCCEEDED(automation::textToNumber(options.view(), number)) &&
                SUCCEEDED(automation::roundToInt32(number, rounded)))
                m_options = rounded;
            Bstr filter;
            ignore_failure(child->get_Attribute(Bstr(FilterAttribute).get(), filter.put()));
            // Unlike the options, the filter is always overwritten here: an empty or unknown text
            // sets FilterUnset, replacing even the NoValues a new object starts with.
            m_valueFilter = valueFilterCode(filter.view());
        });
    });
}

HRESULT CVORNTestConfiguration::Save(IXmlDocument* ixdOwner, IXmlElement** pVal)
{
    return guarded([&]() -> HRESULT {
        if (!pVal) return E_POINTER;
        *pVal = nullptr;
        // Without a document the call still succeeds, with a null element as its result.
        if (!ixdOwner) return S_OK;
        ComPtr<IXmlElement> data;
        ignore_failure(ixdOwner->CreateElement(Bstr(ConfigElement).get(), data.put()));
        ComPtr<IXmlElement> config;
        ignore_failure(ixdOwner->CreateElement(Bstr(OptionsElement).get(), config.put()));
        if (config) {
            ignore_failure(config->put_Attribute(Bstr(OptionsAttribute).get(),
                                                 Bstr::fromUtf8(std::to_string(m_options)).get()));
            // FilterUnset has no text, so its attribute is left out.
            if (std::optional<std::u16string_view> filter = valueFilterText(m_valueFilter))
                ignore_failure(config->put_Attribute(Bstr(FilterAttribute).get(), Bstr(*filter).get()));
        }
        if (data) ignore_failure(testdata::appendChild(data.get(), config.get()));
        *pVal = data.detach();
        return S_OK;
    });
}

HRESULT CVORNTestConfiguration::PrintReport(IReport* iarReport)
{
    return guarded([&] {
        ReportMarkup table(iarReport);
        const std::u16string header = ReportMarkup::headerLine({testdata::reportText(iarReport, ReportCaption)});
        const std::u16string row = ReportMarkup::indentedRow({LeadsText(iarReport)});
        table.print(header, row);
    });
}

LONG CVORNTestConfiguration::ownerTestID() const noexcept
{
    // Type 0 lies in none of the type ranges, so without an owner the tree gets just the two
    // button nodes and LeadsKey goes by the option bits.
    return m_owner ? m_owner->ownerTestID() : 0;
}

void CVORNTestConfiguration::FillSettingsTree(QTreeWidget* tree)
{
    if (!tree) return;
    // Nodes are appended without clearing the tree, so a second call would double them. Type 920
    // gives 13 nodes, type 1120 gives 12, and a type outside both ranges gives 2.
    AddOptionNode(option_nodes[0], tree);
    AddOptionNode(option_nodes[1], tree);
    const LONG testType = ownerTestID();
    if (!hasTenLeads(testType) && !hasAllLeadsChoice(testType)) return;
    for (std::size_t lead = 2; lead < 12; ++lead) AddOptionNode(option_nodes[lead], tree);
    if (hasAllLeadsChoice(testType)) AddOptionNode(option_nodes[12], tree);
}

void CVORNTestConfiguration::AddOptionNode(const OptionNode& node, QTreeWidget* tree)
{
    const std::u16string text = testdata::languageText(node.caption);
    auto item = std::make_unique<QTreeWidgetItem>(QStringList{toQString(text)});
    item->setData(0, NodeKeyRole, toQString(node.key));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    const bool checked = (m_options & node.bit) != 0;
    // The check state is set before the item joins the tree, so filling raises no itemChanged
    // signal and is not taken for a user's click.
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    tree->addTopLevelItem(item.release()); // the tree owns its nodes
    // Later checked leads replace earlier ones: options 4 + 32 leave "Lead 4 key". When no lead is
    // checked, the former key stays.
    if (checked && isLeadBit(node.bit)) m_leadKey = node.key;
}

std::u16string_view CVORNTestConfiguration::LeadsKey() const noexcept
{
    const LONG testType = ownerTestID();
    // These test types have a fixed sentence, whatever the option bits say.
    if (testType == 1210 || testType == 1230 || testType == 1240) return AllLeadsSentence;
    if (testType == 1220) return SomeLeadsSentence;
    // The bit moves up in step with lead_sentences, and the lowest one set decides. Options 19 (1
    // + 2 + 16) miss at 4 and 8, hit at 16 and give the sentence for lead 3. AllLeads counts only
    // when no single lead is set.
    LONG bit = Lead1;
    for (std::u16string_view sentence : lead_sentences) {
        if (m_options & bit) return sentence;
        bit <<= 1;
    }
    if (m_options & AllLeads) return AllLeadsSentence;
    return NoLeadsSentence;
}

std::u16string CVORNTestConfiguration::LeadsText(IReport* report) const
{
    return testdata::reportText(report, LeadsKey());
}

// The header gives the role as a plain number and includes no Qt header; this stops the build if
// the two differ.
static_assert(CVORNTestConfiguration::NodeKeyRole == Qt::UserRole);
