/*
 * Presents the workbench to the host as a plug-in that can make one kind of test, the inspection
 * element. CreateTest is where the work happens: it builds the element, names it, gives it the
 * default items and hands it over. The other operations answer with fixed values or say that they
 * offer nothing, and the object keeps no state of its own, so their order does not matter.
 */
#include "workbench/inspection/HostElements.h"

#include "workbench/inspection/InspectionElement.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Errors.h"

namespace workbench {

namespace {

constexpr std::u16string_view kPlugInName = u"Velmo workbench elements";
constexpr std::u16string_view kInspectionName = u"Visual inspection and functional check";
constexpr std::u16string_view kInspectionType = u"Inspection";
// What a recurrent test of an electrical device looks at before it measures.
constexpr const char* kDefaultItems[] = {
    "Enclosure: no cracks, dents or loose parts",
    "Mains cord and plug: undamaged, strain relief holds",
    "Labels and markings: present and legible",
    "Accessories: complete and undamaged",
    "Function: the device works as its instructions for use say",
};

// Shared answer of the operations this plug-in does not offer. The caller's pointer is cleared
// first, so it holds null rather than an old value beside E_NOTIMPL.
template <class T>
HRESULT nothing(T** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    return E_NOTIMPL;
}

// Hands out a newly made string that the caller then owns, which is why it is detached from its
// Bstr.
HRESULT text(std::u16string_view value, BSTR* pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    return guarded([&] { *pVal = Bstr(value).detach(); });
}

} // namespace

HRESULT STDMETHODCALLTYPE HostElements::get_ID(BSTR* pVal) { return text(kPlugInId, pVal); }
HRESULT STDMETHODCALLTYPE HostElements::get_Icon(LONG, LONG, LONG, IPictureDisp** pVal) { return nothing(pVal); }
HRESULT STDMETHODCALLTYPE HostElements::get_Name(BSTR* pVal) { return text(kPlugInName, pVal); }

HRESULT STDMETHODCALLTYPE HostElements::get_Flags(LONG* pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = 0;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE HostElements::get_Setup(IPlugInPanel** pVal) { return nothing(pVal); }
HRESULT STDMETHODCALLTYPE HostElements::get_ControlPanel(IPlugInPanel** pVal) { return nothing(pVal); }
HRESULT STDMETHODCALLTYPE HostElements::get_Tests(ITestContainer** pVal) { return nothing(pVal); }
HRESULT STDMETHODCALLTYPE HostElements::get_Version(BSTR* pVal) { return text(u"1.0", pVal); }
HRESULT STDMETHODCALLTYPE HostElements::get_PlugInMenu(IPlugInMenu** pVal) { return nothing(pVal); }
HRESULT STDMETHODCALLTYPE HostElements::Initialize(ILog*) { return S_OK; }
HRESULT STDMETHODCALLTYPE HostElements::CreateDUTData(IConfigData** pVal) { return nothing(pVal); }

HRESULT STDMETHODCALLTYPE HostElements::CreateTest(LONG iTestID, ITestElement** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    // Checked after the caller's pointer is cleared, so an unknown identifier leaves null there.
    if (iTestID != InspectionElement::kTestId) return E_INVALIDARG;
    return guarded([&] {
        const ComPtr<InspectionElement> element = make<InspectionElement>();
        Bstr plugInId(kPlugInId);
        // Only borrowed: plugInId still owns the string and has to live until Initialize has
        // returned.
        BSTR id = plugInId.get();
        THROW_IF_FAILED(element->Initialize(&id, iTestID, 0));
        ComPtr<IElementInfo> info;
        // A failure in any of these steps leaves the caller's pointer null, as it is set last, and
        // the ComPtr releases the half-made element.
        THROW_IF_FAILED(element->get_Info(info.put()));
        THROW_IF_FAILED(info->put_Name(Bstr(kInspectionName).get()));
        THROW_IF_FAILED(info->SetTypeAndParameter(Bstr(kInspectionType).get(), Bstr(u"").get()));
        QStringList items;
        for (const char* item : kDefaultItems) items.append(QString::fromUtf8(item));
        // These stay in force unless Load finds a stored checklist.
        element->setItems(items);
        *pVal = ComPtr<ITestElement>(element->interface<ITestElement>()).detach();
    });
}

} // namespace workbench
