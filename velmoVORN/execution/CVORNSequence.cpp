#include "velmoVORN/execution/CVORNSequence.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Errors.h"
#include "velmoVORN/execution/ElementSupport.h"
#include "velmoVORN/host/HostClasses.h"
#include "velmoVORN/testdata/CVORNLimitData.h"
#include "velmoVORN/testdata/CVORNResultData.h"
#include "velmoVORN/testdata/CVORNTestConfiguration.h"
#include "velmoVORN/testdata/RecordSupport.h"

#include <optional>
#include <utility>

namespace {

// The relation code with which clones are appended.
constexpr LONG AppendRelation = 1;

// The container errors that Add passes on to its caller; any other failure is only reported.
constexpr bool isPassedOn(HRESULT hr)
{
    return hr == SEQ_E_INVALID_CHILD || hr == SEQ_E_RELATIVE_NOT_FOUND || hr == SEQ_E_BAD_RELATION;
}

// The level at which an error detected elsewhere is passed on.
constexpr LONG PassedOnLevel = 1;

} // namespace

CVORNSequence::CVORNSequence()
{
    THROW_IF_FAILED(
        CoCreateInstance(CLSID_SequenceBase, nullptr, CLSCTX_INPROC_SERVER, ISequenceBase::iid, m_base.put_void()));
    if (!m_base) throw HResultError(E_NOINTERFACE);

    element_support::giveOwnRecords(*m_base, owner());
}

CVORNSequence::~CVORNSequence()
{
    if (!m_base) return;
    unlinkAll();
    ignore_failure(m_base->Detach());
    m_base.reset();
}

HRESULT CVORNSequence::Create(ComPtr<CVORNSequence>& out) noexcept
{
    out.reset();
    return guarded([&] { out = make<CVORNSequence>(); });
}

template <class Call>
HRESULT CVORNSequence::withBase(Call&& call) const
{
    return m_base ? call(m_base.get()) : E_UNEXPECTED;
}

// ITestContainer

HRESULT CVORNSequence::get_Count(LONG* pVal)
{
    return element_support::forwardNumber(
        pVal, [&](LONG* value) { return withBase([&](ISequenceBase* base) { return base->get_Count(value); }); });
}

HRESULT CVORNSequence::get_item(LONG lIdx, ITestElement** pVal)
{
    return element_support::forwardObject(pVal, [&](ITestElement** object) {
        return withBase([&](ISequenceBase* base) { return base->get_item(lIdx, object); });
    });
}

HRESULT CVORNSequence::Add(ITestElement* iteChild, ITestElement* iteRelative, LONG ecrRelation)
{
    if (!m_base) return S_OK;
    HRESULT hr = m_base->Add(iteChild, iteRelative, ecrRelation);
    if (SUCCEEDED(hr) && iteChild) hr = iteChild->putref_Parent(self());
    if (SUCCEEDED(hr)) return S_OK;
    return addFailed(hr);
}

HRESULT CVORNSequence::addFailed(HRESULT hr) noexcept
{
    return guarded([&]() -> HRESULT {
        const std::optional<automation::ErrorText> info = automation::takeErrorInfo();
        const Bstr source(info ? std::u16string_view(info->source) : std::u16string_view());
        const Bstr description(info ? std::u16string_view(info->description) : std::u16string_view());
        ComPtr<IErrorService> errors = testdata::createHostObject<IErrorService>(CLSID_ErrorService);
        if (isPassedOn(hr)) {
            if (errors) {
                const HRESULT raised =
                    errors->RaiseError(Bstr(element_support::PlugInID).get(), hr, source.get(), PassedOnLevel);
                // A service that answers success must not turn the error into one.
                if (FAILED(raised)) return raised;
            }
            ignore_failure(automation::setErrorInfo(source.view(), description.view()));
            return hr;
        }
        if (errors) ignore_failure(errors->ReportError(hr, source.get(), description.get(), Bstr(ClassName).get()));
        return S_OK;
    });
}

HRESULT CVORNSequence::FindElement(LONG lElementID, ITestElement** pVal)
{
    return element_support::forwardObject(pVal, [&](ITestElement** object) {
        return withBase([&](ISequenceBase* base) { return base->FindElement(lElementID, object); });
    });
}

HRESULT CVORNSequence::Remove(ITestElement* iteRemove)
{
    if (!iteRemove || !m_base) return S_OK;
    if (SUCCEEDED(m_base->Remove(iteRemove))) unlinkChild(iteRemove);
    return S_OK;
}

HRESULT CVORNSequence::get__NewEnum(IUnknown** pVal)
{
    return element_support::forwardObject(pVal, [&](IUnknown** object) {
        return withBase([&](ISequenceBase* base) { return base->get__NewEnum(object); });
    });
}

// ITestElement: forwarded operations. A failing base call leaves the output empty.

HRESULT CVORNSequence::get_PlugInID(BSTR* pVal)
{
    return element_support::forwardText(
        pVal, [&](BSTR* text) { return withBase([&](ISequenceBase* base) { return base->get_PlugInID(text); }); });
}

HRESULT CVORNSequence::get_TestID(LONG* pVal)
{
    return element_support::forwardNumber(
        pVal, [&](LONG* value) { return withBase([&](ISequenceBase* base) { return base->get_TestID(value); }); });
}

HRESULT CVORNSequence::get_ID(LONG* pVal)
{
    return element_support::forwardNumber(
        pVal, [&](LONG* value) { return withBase([&](ISequenceBase* base) { return base->get_ID(value); }); });
}

HRESULT CVORNSequence::put_ID(LONG lID)
{
    ignore_failure(withBase([&](ISequenceBase* base) { return base->put_ID(lID); }));
    return S_OK;
}

HRESULT CVORNSequence::get_Parent(ITestElement** pVal)
{
    return element_support::forwardObject(pVal, [&](ITestElement** object) {
        return withBase([&](ISequenceBase* base) { return base->get_Parent(object); });
    });
}

HRESULT CVORNSequence::putref_Parent(ITestElement* itePar)
{
    ignore_failure(withBase([&](ISequenceBase* base) { return base->putref_Parent(itePar); }));
    return S_OK;
}

HRESULT CVORNSequence::get_Info(IElementInfo** pVal)
{
    return element_support::forwardObject(pVal, [&](IElementInfo** object) {
        return withBase([&](ISequenceBase* base) { return base->get_Info(object); });
    });
}

HRESULT CVORNSequence::get_Filter(IElementFilter** pVal)
{
    return element_support::forwardObject(pVal, [&](IElementFilter** object) {
        return withBase([&](ISequenceBase* base) { return base->get_Filter(object); });
    });
}

HRESULT CVORNSequence::get_Result(IResultData** pVal)
{
    return element_support::forwardObject(pVal, [&](IResultData** object) {
        return withBase([&](ISequenceBase* base) { return base->get_Result(object); });
    });
}

HRESULT CVORNSequence::get_Limits(ILimitData** pVal)
{
    return element_support::forwardObject(pVal, [&](ILimitData** object) {
        return withBase([&](ISequenceBase* base) { return base->get_Limits(object); });
    });
}

HRESULT CVORNSequence::get_Configuration(IConfigData** pVal)
{
    return element_support::forwardObject(pVal, [&](IConfigData** object) {
        return withBase([&](ISequenceBase* base) { return base->get_Configuration(object); });
    });
}

// ITestElement: the sequence's own work.

HRESULT CVORNSequence::Initialize(BSTR* sPlugInID, LONG lTestID, LONG lID)
{
    if (!m_base) return S_OK;
    return m_base->Initialize(sPlugInID, lTestID, lID);
}

HRESULT CVORNSequence::Clone(ITestElement** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    ComPtr<CVORNSequence> clone;
    if (FAILED(Create(clone))) return S_OK;

    ComPtr<ISequenceBase> clonedBase;
    if (m_base && SUCCEEDED(m_base->Clone(clonedBase.put()))) clone->SetBase(std::move(clonedBase));
    const LONG count = childCount();
    for (LONG index = 1; index <= count; ++index) {
        ComPtr<ITestElement> original = child(index);
        if (!original) continue;
        ComPtr<ITestElement> copy;
        if (FAILED(original->Clone(copy.put())) || !copy) continue;
        // A copy the new base refused is not its child and gets no parent link.
        if (FAILED(clone->m_base->Add(copy.get(), nullptr, AppendRelation))) continue;
        ignore_failure(copy->putref_Parent(clone->self()));
    }
    clone->linkConfiguration(clone->owner());
    ignore_failure(clone->put_ExpectedUnits(Bstr(m_expectedUnits).get()));
    clone->linkLimits(clone->owner());

    return ComPtr<ITestElement>(clone->self()).copy_to(pVal);
}

HRESULT CVORNSequence::Perform(ITestSetup*)
{
    return E_NOTIMPL;
}

HRESULT CVORNSequence::Load(IXmlElement* ixeIn, ILog* iprLog)
{
    if (!m_base) return S_OK;
    return guarded([&] {
        if (element_support::isResultItem(ixeIn)) ignore_failure(m_base->putref_Result(make<CVORNResultData>().get()));
        ignore_failure(m_base->Load(ixeIn, iprLog));
        adoptChildren();
    });
}

HRESULT CVORNSequence::Save(IXmlDocument* ixdOwner, LONG lSaveMode, IXmlElement** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    if (!m_base) return S_OK;
    if (lSaveMode & SaveModeResultsOnly) {
        ComPtr<IResultData> result;
        RETURN_IF_FAILED(m_base->get_Result(result.put()));
        LONG status = CVORNResultData::NotRun;
        if (!result || FAILED(result->get_Status(&status)) || status == CVORNResultData::NotRun) return S_OK;
    }
    return m_base->Save(ixdOwner, lSaveMode, pVal);
}

HRESULT CVORNSequence::PrintReport(IReport* iarReport, ITestSetup* itsSetup)
{
    if (!m_base) return S_OK;
    if (element_support::printEnabled(self()) && element_support::hasResult(self()))
        ignore_failure(m_base->PrintReport(iarReport, itsSetup));
    return S_OK;
}

HRESULT CVORNSequence::QuerySetParent(ITestElement*, VARIANT_BOOL* pVal)
{
    return element_support::acceptParent(pVal);
}

HRESULT CVORNSequence::Terminate()
{
    if (!m_base) return S_OK;
    // The links go first: the base's own Terminate may let go of the children and records.
    unlinkAll();
    ComPtr<ITestElement> baseElement = m_base.as<ITestElement>();
    if (baseElement) ignore_failure(baseElement->Terminate());
    m_base.reset();
    return S_OK;
}

HRESULT CVORNSequence::UpdateReferences()
{
    element_support::updateStandardReferences(self());
    if (m_base) ignore_failure(m_base->UpdateReferences());
    return S_OK;
}

HRESULT CVORNSequence::GetMeasurementList(VARIANT* pVal)
{
    if (!pVal) return E_POINTER;
    VariantInit(pVal);
    return S_OK;
}

// IVORNTest

HRESULT CVORNSequence::get_ExpectedUnits(BSTR* pVal)
{
    return element_support::copyText(m_expectedUnits, pVal);
}

HRESULT CVORNSequence::put_ExpectedUnits(BSTR sExpectedUnits)
{
    return element_support::storeText(sExpectedUnits, m_expectedUnits);
}

HRESULT CVORNSequence::get_Stopped(VARIANT_BOOL* pVal)
{
    return element_support::answerStopped(!m_session, pVal);
}

HRESULT CVORNSequence::AbortTest() { return E_NOTIMPL; }
HRESULT CVORNSequence::NATest() { return E_NOTIMPL; }
HRESULT CVORNSequence::NextTest() { return E_NOTIMPL; }
HRESULT CVORNSequence::PrevTest() { return E_NOTIMPL; }
HRESULT CVORNSequence::RunTest() { return E_NOTIMPL; }
HRESULT CVORNSequence::SkipTest() { return E_NOTIMPL; }
HRESULT CVORNSequence::StopTest() { return E_NOTIMPL; }
HRESULT CVORNSequence::InitAutoRun(IUnknown*, IUnknown*, ITestSetup*) { return E_NOTIMPL; }
HRESULT CVORNSequence::ResetAutoRun() { return E_NOTIMPL; }

// IRecordOwner

LONG CVORNSequence::ownerTestID() noexcept
{
    return element_support::testIdOf(m_base.get());
}

// Internal operations.

void CVORNSequence::SetBase(ComPtr<ISequenceBase> base) noexcept
{
    if (!base) return;
    if (m_base) {
        unlinkAll();
        ignore_failure(m_base->Detach());
    }
    m_base = std::move(base);
}

ComPtr<CVORNTestConfiguration> CVORNSequence::ConfigurationData() const noexcept
{
    return element_support::ownConfiguration(m_base.get());
}

ComPtr<CVORNLimitData> CVORNSequence::LimitData() const noexcept
{
    return element_support::ownLimits(m_base.get());
}

ComPtr<CVORNResultData> CVORNSequence::ResultData() const noexcept
{
    return element_support::ownResult(m_base.get());
}

void CVORNSequence::linkConfiguration(IRecordOwner* newOwner) noexcept
{
    element_support::linkConfiguration(m_base.get(), newOwner, owner());
}

void CVORNSequence::linkLimits(IRecordOwner* newOwner) noexcept
{
    element_support::linkLimits(m_base.get(), newOwner, owner());
}

LONG CVORNSequence::childCount() const noexcept
{
    LONG count = 0;
    if (!m_base || FAILED(m_base->get_Count(&count))) return 0;
    return count;
}

ComPtr<ITestElement> CVORNSequence::child(LONG index) const noexcept
{
    ComPtr<ITestElement> element;
    if (!m_base || FAILED(m_base->get_item(index, element.put()))) element.reset();
    return element;
}

void CVORNSequence::adoptChildren() noexcept
{
    const LONG count = childCount();
    for (LONG index = 1; index <= count; ++index)
        if (ComPtr<ITestElement> element = child(index)) ignore_failure(element->putref_Parent(self()));
}

void CVORNSequence::unlinkChild(ITestElement* element) noexcept
{
    ComPtr<ITestElement> parent;
    if (FAILED(element->get_Parent(parent.put()))) return;
    if (parent.get() == self()) ignore_failure(element->putref_Parent(nullptr));
}

void CVORNSequence::unlinkAll() noexcept
{
    const LONG count = childCount();
    for (LONG index = 1; index <= count; ++index)
        if (ComPtr<ITestElement> element = child(index)) unlinkChild(element.get());
    linkConfiguration(nullptr);
    linkLimits(nullptr);
}
