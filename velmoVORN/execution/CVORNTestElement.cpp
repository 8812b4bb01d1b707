#include "velmoVORN/execution/CVORNTestElement.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Errors.h"
#include "platform/automation/SafeArray.h"
#include "velmoVORN/execution/ElementSupport.h"
#include "velmoVORN/host/HostClasses.h"
#include "velmoVORN/testdata/CVORNLimitData.h"
#include "velmoVORN/testdata/CVORNResultData.h"
#include "velmoVORN/testdata/CVORNTestConfiguration.h"

#include <utility>

namespace {

// The key of the element's single measurement.
constexpr std::u16string_view MeasurementKey = u"::";

constexpr bool inRange(LONG value, LONG first, LONG last) { return value >= first && value <= last; }

} // namespace

CVORNTestElement::CVORNTestElement()
{
    THROW_IF_FAILED(CoCreateInstance(CLSID_TestElementBase, nullptr, CLSCTX_INPROC_SERVER, ITestElementBase::iid,
                                     m_base.put_void()));
    if (!m_base) throw HResultError(E_NOINTERFACE);

    element_support::giveOwnRecords(*m_base, owner());
}

CVORNTestElement::~CVORNTestElement()
{
    if (!m_base) return;
    linkConfiguration(nullptr);
    linkLimits(nullptr);
    ignore_failure(m_base->Detach());
    m_base.reset();
}

HRESULT CVORNTestElement::Create(ComPtr<CVORNTestElement>& out) noexcept
{
    out.reset();
    return guarded([&] { out = make<CVORNTestElement>(); });
}

// ITestElement: forwarded operations. A failing base call leaves the output empty.

HRESULT CVORNTestElement::get_PlugInID(BSTR* pVal)
{
    return element_support::forwardText(pVal, [&](BSTR* text) { return m_base->get_PlugInID(text); });
}

HRESULT CVORNTestElement::get_TestID(LONG* pVal)
{
    return element_support::forwardNumber(pVal, [&](LONG* value) { return m_base->get_TestID(value); });
}

HRESULT CVORNTestElement::get_ID(LONG* pVal)
{
    return element_support::forwardNumber(pVal, [&](LONG* value) { return m_base->get_ID(value); });
}

HRESULT CVORNTestElement::put_ID(LONG lID)
{
    ignore_failure(m_base->put_ID(lID));
    return S_OK;
}

HRESULT CVORNTestElement::get_Parent(ITestElement** pVal)
{
    return element_support::forwardObject(pVal, [&](ITestElement** object) { return m_base->get_Parent(object); });
}

HRESULT CVORNTestElement::putref_Parent(ITestElement* itePar)
{
    ignore_failure(m_base->putref_Parent(itePar));
    return S_OK;
}

HRESULT CVORNTestElement::get_Info(IElementInfo** pVal)
{
    return element_support::forwardObject(pVal, [&](IElementInfo** object) { return m_base->get_Info(object); });
}

HRESULT CVORNTestElement::get_Filter(IElementFilter** pVal)
{
    return element_support::forwardObject(pVal, [&](IElementFilter** object) { return m_base->get_Filter(object); });
}

HRESULT CVORNTestElement::get_Result(IResultData** pVal)
{
    return element_support::forwardObject(pVal, [&](IResultData** object) { return m_base->get_Result(object); });
}

HRESULT CVORNTestElement::get_Limits(ILimitData** pVal)
{
    return element_support::forwardObject(pVal, [&](ILimitData** object) { return m_base->get_Limits(object); });
}

HRESULT CVORNTestElement::get_Configuration(IConfigData** pVal)
{
    return element_support::forwardObject(pVal,
                                          [&](IConfigData** object) { return m_base->get_Configuration(object); });
}

// ITestElement: the element's own work.

HRESULT CVORNTestElement::Initialize(BSTR* sPlugInID, LONG lTestID, LONG lID)
{
    RETURN_IF_FAILED(m_base->Initialize(sPlugInID, lTestID, lID));
    linkLimits(owner());
    fixUpLeads();
    return S_OK;
}

void CVORNTestElement::fixUpLeads() noexcept
{
    ComPtr<CVORNTestConfiguration> configuration = ConfigurationData();
    if (!configuration) return;
    LONG testId = 0;
    // Lead 1 is selected as a bit: a second Initialize must not move the selection to lead 2.
    if (SUCCEEDED(m_base->get_TestID(&testId)) && inRange(testId, LeadOneFirst, LeadOneLast))
        configuration->SetOptions(configuration->Options() | CVORNTestConfiguration::Lead1);
    testId = 0;
    if (SUCCEEDED(m_base->get_TestID(&testId)) && inRange(testId, AllLeadsFirst, AllLeadsLast))
        configuration->SetOptions(configuration->Options() | CVORNTestConfiguration::AllLeads);
}

HRESULT CVORNTestElement::Clone(ITestElement** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    ComPtr<CVORNTestElement> clone;
    if (FAILED(Create(clone))) return S_OK;

    ComPtr<ITestElementBase> clonedBase;
    if (SUCCEEDED(m_base->Clone(clonedBase.put()))) clone->SetBase(std::move(clonedBase));
    clone->linkConfiguration(clone->owner());
    ignore_failure(clone->put_ExpectedUnits(Bstr(m_expectedUnits).get()));
    clone->linkLimits(clone->owner());

    return ComPtr<ITestElement>(clone->self()).copy_to(pVal);
}

HRESULT CVORNTestElement::Perform(ITestSetup*)
{
    return E_NOTIMPL;
}

HRESULT CVORNTestElement::Load(IXmlElement* ixeIn, ILog* iprLog)
{
    return guarded([&] {
        if (element_support::isResultItem(ixeIn)) ignore_failure(m_base->putref_Result(make<CVORNResultData>().get()));
        ignore_failure(m_base->Load(ixeIn, iprLog));
    });
}

HRESULT CVORNTestElement::Save(IXmlDocument* ixdOwner, LONG lSaveMode, IXmlElement** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    return m_base->Save(ixdOwner, lSaveMode, pVal);
}

HRESULT CVORNTestElement::PrintReport(IReport* iarReport, ITestSetup* itsSetup)
{
    if (element_support::printEnabled(self())) ignore_failure(m_base->PrintReport(iarReport, itsSetup));
    return S_OK;
}

HRESULT CVORNTestElement::QuerySetParent(ITestElement*, VARIANT_BOOL* pVal)
{
    return element_support::acceptParent(pVal);
}

HRESULT CVORNTestElement::Terminate()
{
    return S_OK;
}

HRESULT CVORNTestElement::UpdateReferences()
{
    element_support::updateStandardReferences(self());
    return S_OK;
}

HRESULT CVORNTestElement::GetMeasurementList(VARIANT* pVal)
{
    if (!pVal) return E_POINTER;
    VariantInit(pVal);
    return guarded([&] {
        SafeArray list(VT_BSTR, 1, 0, 2, 0);
        THROW_IF_FAILED(list.put({0, 0}, Variant(MeasurementKey)));
        THROW_IF_FAILED(list.put({0, 1}, Variant(measurementDescription())));
        *pVal = Variant::fromArray(list.detach()).detach();
    });
}

std::u16string CVORNTestElement::measurementDescription() const
{
    ComPtr<IElementInfo> info;
    ignore_failure(m_base->get_Info(info.put()));
    if (!info) return {};
    Bstr typeText;
    Bstr parameterText;
    ignore_failure(info->get_TypeText(typeText.put()));
    ignore_failure(info->get_ParameterText(parameterText.put()));
    if (typeText.empty()) return parameterText.str();
    return typeText.str() + u" " + parameterText.str();
}

// IVORNTest

HRESULT CVORNTestElement::get_ExpectedUnits(BSTR* pVal)
{
    return element_support::copyText(m_expectedUnits, pVal);
}

HRESULT CVORNTestElement::put_ExpectedUnits(BSTR sExpectedUnits)
{
    return element_support::storeText(sExpectedUnits, m_expectedUnits);
}

HRESULT CVORNTestElement::get_Stopped(VARIANT_BOOL* pVal)
{
    return element_support::answerStopped(!m_session, pVal);
}

HRESULT CVORNTestElement::AbortTest() { return E_NOTIMPL; }
HRESULT CVORNTestElement::NATest() { return E_NOTIMPL; }
HRESULT CVORNTestElement::NextTest() { return E_NOTIMPL; }
HRESULT CVORNTestElement::PrevTest() { return E_NOTIMPL; }
HRESULT CVORNTestElement::RunTest() { return E_NOTIMPL; }
HRESULT CVORNTestElement::SkipTest() { return E_NOTIMPL; }
HRESULT CVORNTestElement::StopTest() { return E_NOTIMPL; }
HRESULT CVORNTestElement::InitAutoRun(IUnknown*, IUnknown*, ITestSetup*) { return E_NOTIMPL; }
HRESULT CVORNTestElement::ResetAutoRun() { return E_NOTIMPL; }

// IRecordOwner

LONG CVORNTestElement::ownerTestID() noexcept
{
    return element_support::testIdOf(m_base.get());
}

// Internal operations.

void CVORNTestElement::SetBase(ComPtr<ITestElementBase> base) noexcept
{
    if (!base) return;
    if (m_base) {
        linkConfiguration(nullptr);
        linkLimits(nullptr);
        ignore_failure(m_base->Detach());
    }
    m_base = std::move(base);
}

ComPtr<CVORNTestConfiguration> CVORNTestElement::ConfigurationData() const noexcept
{
    return element_support::ownConfiguration(m_base.get());
}

ComPtr<CVORNLimitData> CVORNTestElement::LimitData() const noexcept
{
    return element_support::ownLimits(m_base.get());
}

ComPtr<CVORNResultData> CVORNTestElement::ResultData() const noexcept
{
    return element_support::ownResult(m_base.get());
}

void CVORNTestElement::linkConfiguration(IRecordOwner* newOwner) noexcept
{
    element_support::linkConfiguration(m_base.get(), newOwner, owner());
}

void CVORNTestElement::linkLimits(IRecordOwner* newOwner) noexcept
{
    element_support::linkLimits(m_base.get(), newOwner, owner());
}
