// The host's collection of standards: a test's own standards with their limits, the standards
// chosen for a run, or the standards a measurement failed. Standards keep the order they were
// added in; one standard object may sit in several collections (a run's failed standards are the
// test's own objects), and the same names may occur twice.
//
// Find(lIndex, sAlphaName, sCompleteName): lIndex 0 finds the first standard whose two names equal
// the given ones exactly (case-sensitive); lIndex 1 to Count gives the standard at that position,
// whatever the names; null (S_OK) when there is none. A negative lIndex fails with E_INVALIDARG.
//
// UpdateReferences keeps the identifier of the owning element (ITestElement ID), nothing more: a
// reference to the element would close a cycle element - limits - standards - element.
//
// Stored form, UTF-8 XML through the host's XML objects:
//     <Standards>
//       <Standard AlphaName="EN 62353" CompleteName="Recurrent test and test after repair ..." Flags="1">
//         <Limit Key="NO LIMIT KEY" Unit="Ohm" High=".3"/>
//       </Standard>
//     </Standards>
// (Standard and Limit in Standard.h and Limit.h.) Save writes this element; the caller attaches it
// and may rename it (a test's limits store it as "ExpectedResult"). Load accepts an element of any
// name and adds every "Standard" child it holds, in document order; other children are ignored,
// missing attributes read as empty, and a limit value or a flag word that is no number is reported
// to the host's load log and left unset (0 for the flags). So a foreign or partial element loads
// what it can. Saving what was loaded gives the same bytes again.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/FrameworkObjects.h"
#include "velmoVORN/host/HostServices.h"
#include "workbench/framework/Standard.h"

#include <optional>
#include <string_view>
#include <vector>

namespace workbench {

class StandardCollection : public ComObject<StandardCollection, IStandardCollection> {
public:
    static constexpr GUID class_id = make_guid("7C1F189A-5997-45A2-9B91-5CC6412E877B");

    StandardCollection() = default;

    HRESULT STDMETHODCALLTYPE get_Count(LONG* pVal) override;
    HRESULT STDMETHODCALLTYPE Find(LONG lIndex, BSTR sAlphaName, BSTR sCompleteName, IStandard** pVal) override;
    // New standards with new limits: changing the copy leaves this collection as it is.
    HRESULT STDMETHODCALLTYPE Clone(IStandardCollection** pVal) override;
    // Adds the stored standards to those already held. A null element fails with E_POINTER; the
    // log may be null.
    HRESULT STDMETHODCALLTYPE Load(IXmlElement* ixeIn, ILog* iprLog) override;
    HRESULT STDMETHODCALLTYPE Save(IXmlDocument* ixdOwner, IXmlElement** pVal) override;
    // Only standards made by this host (CLSID_Standard) can be held: any other object fails with
    // E_INVALIDARG.
    HRESULT STDMETHODCALLTYPE Add(IStandard* istStandard) override;
    HRESULT STDMETHODCALLTYPE UpdateReferences(ITestElement* iteOwner) override;
    // Prints, in the order of iscSelected, the standards of this collection that are selected
    // (found by their two names), as StandardsPrinter.h lays them out. A null selection selects
    // nothing; a selected standard that this collection lacks is skipped.
    HRESULT STDMETHODCALLTYPE PrintReport(IReport* iarReport, IStandardCollection* iscSelected,
                                          VARIANT* avTable) override;
    // The standards as VT_DISPATCH items, a snapshot of the collection as it is now.
    HRESULT STDMETHODCALLTYPE get__NewEnum(IUnknown** pVal) override;

    const std::vector<ComPtr<Standard>>& standards() const noexcept { return m_standards; }
    void add(ComPtr<Standard> standard);
    // The first standard of these names; null when there is none.
    Standard* find(std::u16string_view alphaName, std::u16string_view completeName) const noexcept;
    // The identifier of the element that UpdateReferences named last; nothing before or after a
    // null owner.
    std::optional<LONG> ownerId() const noexcept { return m_ownerId; }

    ComPtr<StandardCollection> clone() const;
    // Throws HResultError.
    ComPtr<IXmlElement> save(IXmlDocument* document) const;
    void load(IXmlElement* element, ILog* log);

protected:
    ~StandardCollection() override = default;

private:
    // This collection's standards that the selection names, in the selection's order.
    std::vector<ComPtr<Standard>> selected(IStandardCollection* selection) const;

    std::vector<ComPtr<Standard>> m_standards;
    std::optional<LONG> m_ownerId;
};

} // namespace workbench
