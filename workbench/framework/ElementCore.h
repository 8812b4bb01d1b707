// What the host keeps of every test element and sequence, shared by TestElementBase and
// SequenceBase: identifiers, the parent link, info, filter, configuration, limits and result, and
// the stored form of those parts.
//
// The parent link does not own: an element never keeps its parent alive. It is the element whose
// container holds this one; the container's owner sets it after Add, and the container clears it
// when it lets the element go (Remove, Load, Detach, its own end), so the link never outlives the
// parent that set it that way. Detach clears it too.
//
// Stored form of the shared parts (the caller names the element: "TestElement" or "Sequence"):
//     <TestElement PlugInID="VORN(IN)" TestID="610" ID="610">
//       <Info Name="..." Type="..." Parameter="..."/>   (ElementInfo.h)
//       <Filter PrintEnabled="True"/>                    (ElementFilter.h)
//       <PlugInData .../>        the configuration's own element      (save-mode bit 1)
//       <ExpectedResult .../>    the limits' own element, if any      (save-mode bit 1)
//       <ResultItem .../>        the result's own element, if any     (save-mode bit 2)
//     </TestElement>
// Identifiers, info and filter are always written; other save-mode bits are ignored. Numbers are
// decimal. Loading recognises the children by these exact names and ignores others; a missing or
// empty attribute, or a missing part, leaves what the element holds; a number is read from the
// leading numeric part of its text (none gives 0), and one beyond 32 bits is not taken. A stored
// "ResultItem" is not loaded with the rest: the host hands it to the element's own Load, which
// makes the result object first (see ElementLoader.h); an element named "ResultItem" given to
// Load is loaded into the result the element holds, if any.
#pragma once

#include "platform/automation/ComPtr.h"
#include "velmoVORN/host/HostContract.h"
#include "workbench/framework/ElementFilter.h"
#include "workbench/framework/ElementInfo.h"

#include <string>
#include <string_view>

namespace workbench {

class ElementCore {
public:
    // Element names of the stored parts.
    static constexpr std::u16string_view info_name = u"Info";
    static constexpr std::u16string_view filter_name = u"Filter";
    static constexpr std::u16string_view configuration_name = u"PlugInData";
    static constexpr std::u16string_view limits_name = u"ExpectedResult";
    static constexpr std::u16string_view result_name = u"ResultItem";

    // A new element: no identifiers, empty info, a fresh filter, no configuration, limits, result
    // or parent.
    ElementCore();
    ElementCore(const ElementCore&) = delete;
    ElementCore& operator=(const ElementCore&) = delete;

    // The operations both bases answer the same way, with the interfaces' signatures.
    HRESULT getConfiguration(IConfigData** pVal) const;
    HRESULT setConfiguration(IConfigData* configuration);
    HRESULT getLimits(ILimitData** pVal) const;
    HRESULT setLimits(ILimitData* limits);
    HRESULT getResult(IResultData** pVal) const;
    HRESULT setResult(IResultData* result);
    HRESULT getInfo(IElementInfo** pVal) const;
    HRESULT getFilter(IElementFilter** pVal) const;
    HRESULT getParent(ITestElement** pVal) const;
    HRESULT setParent(ITestElement* parent);
    HRESULT getPlugInId(BSTR* pVal) const;
    HRESULT getTestId(LONG* pVal) const;
    HRESULT getId(LONG* pVal) const;
    HRESULT setId(LONG id);
    HRESULT initialize(BSTR* sPlugInID, LONG lTestID, LONG lID);

    // Copies identifiers, info and filter into `copy`, and clones of configuration and limits; no
    // result, no parent. Throws HResultError when a part cannot be copied.
    void cloneInto(ElementCore& copy) const;
    // A new element named `elementName` holding the shared parts that `saveMode` asks for. Throws
    // HResultError.
    ComPtr<IXmlElement> save(IXmlDocument* document, LONG saveMode, std::u16string_view elementName) const;
    // Reads the shared parts of a stored element, or the result of a "ResultItem" element. Failing
    // parts are skipped and told to the load log.
    void load(IXmlElement* stored, ILog* log);
    // Configuration, limits and result print themselves; failures are skipped.
    void print(IReport* report, ITestSetup* setup) const;
    // Drops configuration, limits, result and the parent link.
    void detach() noexcept;

    ITestElement* parent() const noexcept { return parent_; }
    IResultData* result() const noexcept { return result_.get(); }
    ILimitData* limits() const noexcept { return limits_.get(); }

private:
    void loadAttributes(IXmlElement* stored);

    std::u16string plugInId_;
    LONG testId_ = 0;
    LONG id_ = 0;
    ComPtr<ElementInfo> info_;
    ComPtr<ElementFilter> filter_;
    ComPtr<IConfigData> configuration_;
    ComPtr<ILimitData> limits_;
    ComPtr<IResultData> result_;
    ITestElement* parent_ = nullptr;
};

} // namespace workbench
