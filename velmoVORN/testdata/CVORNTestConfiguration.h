// The configuration of one test or sequence: the option bits (NA and skip buttons of the test
// guide, the tested leads) and, for a sequence, which measured values its service record receives
// (the value filter). The host clones, stores and prints it through IConfigData; the test element,
// the sequence, the test guide, the result data and the editors use the internal operations.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/HostContract.h"
#include "velmoVORN/testdata/IRecordOwner.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

class QTreeWidget;

class CVORNTestConfiguration : public ComObject<CVORNTestConfiguration, IConfigData> {
public:
    static constexpr GUID class_id = make_guid("C09371FA-DF31-4F19-A32C-12672A37BEDC");

    // Option bits.
    enum Option : LONG {
        NAButton = 1,
        SkipButton = 2,
        Lead1 = 4,
        Lead10 = 2048,
        AllLeads = 4096,
    };
    static constexpr LONG DefaultOptions = NAButton | SkipButton;

    // Value filter codes: which values a group's service record receives.
    enum ValueFilterCode : LONG {
        FilterUnset = 0, // loaded without a known filter: the maximum value
        NoValues = 1,
        AllValues = 2,
        MaximumValue = 3,
        MinimumValue = 4,
    };

    // One checkbox node of the settings tree.
    struct OptionNode {
        LONG bit;
        std::u16string_view key;
        std::u16string_view caption;
    };
    static const std::array<OptionNode, 13> option_nodes;

    // The item data role under which each settings tree node carries its node key.
    static constexpr int NodeKeyRole = 0x0100; // Qt::UserRole

    CVORNTestConfiguration() = default;

    // The stored text of a value filter code; none for 0 and unknown codes.
    static std::optional<std::u16string_view> valueFilterText(LONG code) noexcept;
    // The code of a stored text, by exact text; 0 for any other text.
    static LONG valueFilterCode(std::u16string_view text) noexcept;

    // IConfigData
    HRESULT STDMETHODCALLTYPE get_HasDialog(VARIANT_BOOL* pVal) override;
    HRESULT STDMETHODCALLTYPE Clone(IConfigData** pVal) override;
    // The element setup dialog carrying the editor of the owner's kind (the sequence editor for a
    // sequence, else the test editor), given this configuration and its filled settings tree.
    HRESULT STDMETHODCALLTYPE CreateDialog(IDialog** pVal) override;
    HRESULT STDMETHODCALLTYPE Load(IXmlElement* ixeIn, ILog* iprLog) override;
    HRESULT STDMETHODCALLTYPE Save(IXmlDocument* ixdOwner, IXmlElement** pVal) override;
    HRESULT STDMETHODCALLTYPE PrintReport(IReport* iarReport) override;

    // Internal operations.
    LONG Options() const noexcept { return m_options; }
    void SetOptions(LONG options) noexcept { m_options = options; }
    LONG ValueFilter() const noexcept { return m_valueFilter; }
    void SetValueFilter(LONG code) noexcept { m_valueFilter = code; }
    const std::u16string& LeadKey() const noexcept { return m_leadKey; }
    void SetLeadKey(std::u16string key) { m_leadKey = std::move(key); }
    // The owner link holds no reference (IRecordOwner.h).
    void SetOwner(IRecordOwner* owner) noexcept { m_owner = owner; }
    IRecordOwner* Owner() const noexcept { return m_owner; }

    // Adds the option nodes of the owner's test type to tree as top-level check box nodes, each
    // with its node key under NodeKeyRole, checked when its bit is set; sets LeadKey to the key of
    // the last checked lead node added.
    void FillSettingsTree(QTreeWidget* tree);
    // The report's translation of the sentence naming the tested leads; "" without a report.
    std::u16string LeadsText(IReport* report) const;
    // The language key of that sentence.
    std::u16string_view LeadsKey() const noexcept;

protected:
    ~CVORNTestConfiguration() override = default;

private:
    void AddOptionNode(const OptionNode& node, QTreeWidget* tree);
    LONG ownerTestID() const noexcept;

    LONG m_options = DefaultOptions;
    IRecordOwner* m_owner = nullptr;
    std::u16string m_leadKey;
    LONG m_valueFilter = NoValues;
};
