/*
 * Holds standards in one ordered vector and serves them by position, by name pair, as a snapshot,
 * as a deep copy or as stored XML. The COM methods check arguments and hand references out, while
 * add, find, clone, save and load work on the concrete Standard objects. PrintReport joins the
 * parts: it reads the caption table, matches the selection to this collection's own standards by
 * name and passes both to StandardsPrinter.
 */
#include "workbench/framework/StandardCollection.h"

#include "platform/automation/EnumItems.h"
#include "workbench/framework/FrameworkXml.h"
#include "workbench/framework/StandardsPrinter.h"
#include "workbench/services/common/ServiceText.h"

#include "platform/automation/Errors.h"
#include "platform/automation/VariantEnumerator.h"
#include "velmoVORN/host/HostContract.h"

namespace workbench {

namespace {

constexpr char16_t kCollectionSource[] = u"Velmo.StandardCollection";
constexpr char16_t standardElement[] = u"Standard";

// Taking the getter as a member pointer lets one helper read either name. A failing getter throws,
// so a selected standard that cannot tell its name ends the print instead of being taken for one
// with an empty name.
std::u16string textOf(HRESULT (STDMETHODCALLTYPE IStandard::*read)(BSTR*), IStandard* standard)
{
    Bstr text;
    THROW_IF_FAILED((standard->*read)(text.put()));
    return text.str();
}

// Every standard that a collection enumerates, of whatever implementation.
std::vector<ComPtr<IStandard>> enumerated(IStandardCollection* collection)
{
    std::vector<ComPtr<IStandard>> items;
    EnumItems<IStandard> standards = collectionItems<IStandard>(collection);
    // Checked before the test for an enumerator, so that the collection's own error code is
    // reported and not the general E_NOINTERFACE.
    THROW_IF_FAILED(standards.failure());
    if (!standards) throw HResultError(E_NOINTERFACE, u"the selection enumerates nothing", kCollectionSource);
    for (const ComPtr<IStandard>& standard : standards) items.push_back(standard);
    // The loop ends in the same way at the last item and at a failure, so the failure is asked for
    // again here; otherwise a broken enumeration would pass for a shorter selection.
    THROW_IF_FAILED(standards.failure());
    return items;
}

} // namespace

HRESULT STDMETHODCALLTYPE StandardCollection::get_Count(LONG* pVal)
{
    return guarded([&]() -> HRESULT {
        if (!pVal) return E_POINTER;
        *pVal = static_cast<LONG>(m_standards.size());
        return S_OK;
    });
}

HRESULT STDMETHODCALLTYPE StandardCollection::Find(LONG lIndex, BSTR sAlphaName, BSTR sCompleteName, IStandard** pVal)
{
    return guarded([&]() -> HRESULT {
        if (!pVal) return E_POINTER;
        *pVal = nullptr;
        // Refusing negative positions here also makes the casts to size_t below harmless. With
        // three standards, position 3 reads slot 2, and position 4 leaves the result null with
        // S_OK.
        if (lIndex < 0) throw HResultError(E_INVALIDARG, u"a standard's position counts from 1", kCollectionSource);
        Standard* found = nullptr;
        if (lIndex == 0)
            found = find(text::view(sAlphaName), text::view(sCompleteName));
        else if (static_cast<std::size_t>(lIndex) <= m_standards.size())
            found = m_standards[static_cast<std::size_t>(lIndex) - 1].get();
        if (found) *pVal = ComPtr<IStandard>(found->interface<IStandard>()).detach();
        return S_OK;
    });
}

HRESULT STDMETHODCALLTYPE StandardCollection::Clone(IStandardCollection** pVal)
{
    return guarded([&]() -> HRESULT {
        if (!pVal) return E_POINTER;
        *pVal = nullptr;
        *pVal = ComPtr<IStandardCollection>(clone()).detach();
        return S_OK;
    });
}

HRESULT STDMETHODCALLTYPE StandardCollection::Load(IXmlElement* ixeIn, ILog* iprLog)
{
    return guarded([&]() -> HRESULT {
        if (!ixeIn) return E_POINTER;
        load(ixeIn, iprLog);
        return S_OK;
    });
}

HRESULT STDMETHODCALLTYPE StandardCollection::Save(IXmlDocument* ixdOwner, IXmlElement** pVal)
{
    return guarded([&]() -> HRESULT {
        if (!pVal) return E_POINTER;
        *pVal = nullptr;
        if (!ixdOwner) return E_POINTER;
        *pVal = save(ixdOwner).detach();
        return S_OK;
    });
}

HRESULT STDMETHODCALLTYPE StandardCollection::Add(IStandard* istStandard)
{
    return guarded([&]() -> HRESULT {
        if (!istStandard) return E_POINTER;
        // The vector holds the concrete class, whose isNamed, clone and save the collection calls,
        // so a foreign implementation of IStandard cannot be stored. The object itself is added,
        // not a copy.
        ComPtr<Standard> standard = query_class<Standard>(istStandard);
        if (!standard) throw HResultError(E_INVALIDARG, u"the standard was not made by this host", kCollectionSource);
        add(std::move(standard));
        return S_OK;
    });
}

HRESULT STDMETHODCALLTYPE StandardCollection::UpdateReferences(ITestElement* iteOwner)
{
    return guarded([&]() -> HRESULT {
        if (!iteOwner) {
            m_ownerId.reset();
            return S_OK;
        }
        LONG id = 0;
        // A failure returns before m_ownerId is assigned, so the identifier noted earlier stays.
        RETURN_IF_FAILED(iteOwner->get_ID(&id));
        m_ownerId = id;
        return S_OK;
    });
}

HRESULT STDMETHODCALLTYPE StandardCollection::PrintReport(IReport* iarReport, IStandardCollection* iscSelected,
                                                          VARIANT* avTable)
{
    return guarded([&]() -> HRESULT {
        if (!iarReport) return E_POINTER;
        // The table and the selection are both read in full before anything goes to the report, so
        // a malformed one fails without leaving part of the output behind. The table is read even
        // when nothing is selected, and its errors are reported then too.
        const std::vector<StandardsPrinter::Entry> table = StandardsPrinter::readTable(avTable);
        const std::vector<ComPtr<Standard>> standards = selected(iscSelected);
        if (standards.empty() || table.empty()) return S_OK;
        StandardsPrinter(iarReport).print(standards, table);
        return S_OK;
    });
}

HRESULT STDMETHODCALLTYPE StandardCollection::get__NewEnum(IUnknown** pVal)
{
    return guarded([&]() -> HRESULT {
        if (!pVal) return E_POINTER;
        *pVal = nullptr;
        std::vector<Variant> items;
        items.reserve(m_standards.size());
        // Unlike the limits of a standard, an empty collection still gives an enumerator, one
        // without items.
        for (const ComPtr<Standard>& standard : m_standards) items.emplace_back(standard->interface<IDispatch>());
        *pVal = ComPtr<IUnknown>(makeEnumerator(std::move(items))).detach();
        return S_OK;
    });
}

// Neither duplicates nor null are checked: the same object or name pair may be added twice, but a
// null would break the loops that dereference each standard.
void StandardCollection::add(ComPtr<Standard> standard) { m_standards.push_back(std::move(standard)); }

// The pointer is borrowed and takes no reference, so it holds good only as long as something keeps
// the standard alive. Of two standards with equal names the later one is never found here; it can
// be reached by its position.
Standard* StandardCollection::find(std::u16string_view alphaName, std::u16string_view completeName) const noexcept
{
    for (const ComPtr<Standard>& standard : m_standards)
        if (standard->isNamed(alphaName, completeName)) return standard.get();
    return nullptr;
}

ComPtr<StandardCollection> StandardCollection::clone() const
{
    ComPtr<StandardCollection> copy = make<StandardCollection>();
    for (const ComPtr<Standard>& standard : m_standards) copy->add(standard->clone());
    return copy;
}

ComPtr<IXmlElement> StandardCollection::save(IXmlDocument* document) const
{
    ComPtr<IXmlElement> element = fwxml::createElement(document, u"Standards");
    for (const ComPtr<Standard>& standard : m_standards)
        fwxml::appendChild(element.get(), standard->save(document).get());
    return element;
}

// Nothing is cleared first, so loading the same element twice doubles its standards. If a child
// throws, those before it stay in the collection.
void StandardCollection::load(IXmlElement* element, ILog* log)
{
    for (const ComPtr<IXmlElement>& child : fwxml::childElements(element))
        if (fwxml::nameOf(child.get()) == standardElement) add(Standard::load(child.get(), log));
}

std::vector<ComPtr<Standard>> StandardCollection::selected(IStandardCollection* selection) const
{
    std::vector<ComPtr<Standard>> chosen;
    if (!selection) return chosen;
    // The selection supplies just names and order; the limits that get printed are those of this
    // collection's own standards. A name pair selected twice is therefore chosen twice, and each
    // time it gives the first standard of that name.
    for (const ComPtr<IStandard>& wanted : enumerated(selection)) {
        Standard* own = find(textOf(&IStandard::get_AlphaName, wanted.get()),
                             textOf(&IStandard::get_CompleteName, wanted.get()));
        if (own) chosen.emplace_back(own);
    }
    return chosen;
}

} // namespace workbench
