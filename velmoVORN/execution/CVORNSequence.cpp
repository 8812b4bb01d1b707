#include "velmoVORN/execution/CVORNSequence.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Errors.h"
#include "velmoVORN/common/RecordSupport.h"
#include "velmoVORN/execution/ElementSupport.h"
#include "velmoVORN/host/HostClasses.h"
#include "velmoVORN/testdata/CVORNLimitData.h"
#include "velmoVORN/testdata/CVORNMeasurement.h"
#include "velmoVORN/testdata/CVORNResultData.h"
#include "velmoVORN/testdata/CVORNTestConfiguration.h"

#include <optional>
#include <string>
#include <utility>

namespace {

// The relation code with which clones are appended.
constexpr LONG kAppendRelation = 1;

// The container errors that Add passes on to its caller; any other failure is only reported.
constexpr bool isPassedOn(HRESULT hr)
{
    return hr == SEQ_E_INVALID_CHILD || hr == SEQ_E_RELATIVE_NOT_FOUND || hr == SEQ_E_BAD_RELATION;
}

// The level at which an error detected elsewhere is passed on.
constexpr LONG kPassedOnLevel = 1;

// True only for a string without characters; a variant holding nothing at all is a different case,
// which isEmpty tests.
bool isEmptyText(const Variant& value)
{
    return value.vt() == VT_BSTR && value.text().empty();
}

// The value of the first measurement of the element's result, as a number; nothing for an element
// without result or measurement, an empty value or one that is no number.
std::optional<double> childValue(ITestElement* element)
{
    ComPtr<IResultData> result;
    if (FAILED(element->get_Result(result.put())) || !result) return std::nullopt;
    ComPtr<IMeasurement> measurement;
    // Measurements count from 1. The temporary index variant lives until the end of the full
    // expression, so it outlasts the call.
    if (FAILED(result->get_Measurement(*Variant(1).get(), measurement.put())) || !measurement) return std::nullopt;
    Variant value;
    // Empty values are sorted out before the conversion: under the Automation rules an empty
    // variant converts to 0, which would pass for a measured 0 and could win the search for the
    // minimum.
    if (FAILED(measurement->get_value(value.put())) || value.isEmpty() || isEmptyText(value)) return std::nullopt;
    Variant number;
    if (FAILED(value.changeType(VT_R8, number))) return std::nullopt;
    return number.real64();
}

// The status of the element's result; 0 for an element without one.
LONG childStatus(ITestElement* element)
{
    ComPtr<IResultData> result;
    LONG status = CVORNResultData::NotRun;
    // Returns the constant and not status, since a failing get_Status may have written to it.
    if (FAILED(element->get_Result(result.put())) || !result || FAILED(result->get_Status(&status)))
        return CVORNResultData::NotRun;
    return status;
}

// A status that settles a test: a reading judged, or not applicable (by the operator or because
// the tester cannot measure it).
constexpr bool isSettled(LONG status)
{
    return status == CVORNResultData::Passed || status == CVORNResultData::Failed ||
           status == CVORNResultData::NotApplicable;
}

// Counts the VORN tests of element (itself, or those below it when it is a VORN sequence, at any
// depth) and those of them without a settled status. Elements that are no VORN test or sequence
// are passed over, as the run loop passes over them.
void countTests(ITestElement* element, CVORNSequence::TestCount& count)
{
    ComPtr<IVORNTest> test;
    if (FAILED(element->QueryInterface(IVORNTest::iid, test.put_void())) || !test) return;
    ComPtr<ITestContainer> container;
    if (SUCCEEDED(element->QueryInterface(ITestContainer::iid, container.put_void())) && container) {
        LONG children = 0;
        if (FAILED(container->get_Count(&children))) return;
        for (LONG index = 1; index <= children; ++index) {
            ComPtr<ITestElement> child;
            if (SUCCEEDED(container->get_item(index, child.put())) && child) countTests(child.get(), count);
        }
        return;
    }
    ++count.tests;
    if (!isSettled(childStatus(element))) ++count.unmeasured;
}

// True when an element below container (at any depth) has a result with a status other than 0.
bool holdsResults(ITestElement* container)
{
    ComPtr<ITestContainer> children;
    if (FAILED(container->QueryInterface(ITestContainer::iid, children.put_void())) || !children) return false;
    LONG count = 0;
    if (FAILED(children->get_Count(&count))) return false;
    for (LONG index = 1; index <= count; ++index) {
        ComPtr<ITestElement> child;
        if (FAILED(children->get_item(index, child.put())) || !child) continue;
        if (childStatus(child.get()) != CVORNResultData::NotRun || holdsResults(child.get())) return true;
    }
    return false;
}

// "2 of 3 tests were not measured", "1 of 2 tests was not measured".
std::u16string unmeasuredText(const CVORNSequence::TestCount& count)
{
    const std::string text = std::to_string(count.unmeasured) + " of " + std::to_string(count.tests) +
                             (count.tests == 1 ? " test " : " tests ") + (count.unmeasured == 1 ? "was" : "were") +
                             " not measured";
    return std::u16string(text.begin(), text.end());
}

} // namespace

// The base is released here and not in the base class's destructor, because releasing it clears
// the children's links through the virtual unlinkChildren, which would no longer reach this class
// from there.
CVORNSequence::~CVORNSequence()
{
    releaseBase();
}

HRESULT CVORNSequence::Create(ComPtr<CVORNSequence>& out) noexcept
{
    out.reset();
    // The constructor can throw HResultError; guarded turns that into a code, and out stays null
    // because the assignment is not reached.
    return guarded([&] { out = make<CVORNSequence>(); });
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
    // The parent link follows only after the container took the child, so a refused child is not
    // given one. A failure of either step ends in addFailed.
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
                    errors->RaiseError(Bstr(element_support::PlugInID).get(), hr, source.get(), kPassedOnLevel);
                // A service that answers success must not turn the error into one.
                if (FAILED(raised)) return raised;
            }
            ignore_failure(automation::setErrorInfo(source.view(), description.view()));
            return hr;
        }
        if (errors) ignore_failure(errors->ReportError(hr, source.get(), description.get(), Bstr(kClassName).get()));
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
    // The link is cleared only after a successful removal; a child that stays in the container
    // keeps its parent. The base's failure is not passed on.
    if (SUCCEEDED(m_base->Remove(iteRemove))) unlinkChild(iteRemove);
    return S_OK;
}

HRESULT CVORNSequence::get__NewEnum(IUnknown** pVal)
{
    return element_support::forwardObject(pVal, [&](IUnknown** object) {
        return withBase([&](ISequenceBase* base) { return base->get__NewEnum(object); });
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
        if (FAILED(clone->m_base->Add(copy.get(), nullptr, kAppendRelation))) continue;
        ignore_failure(copy->putref_Parent(clone->self()));
    }
    finishClone(*clone);

    return ComPtr<ITestElement>(clone->self()).copy_to(pVal);
}

HRESULT CVORNSequence::Load(IXmlElement* ixeIn, ILog* iprLog)
{
    if (!m_base) return S_OK;
    return guarded([&] {
        // Must precede the base's Load, so that the base already holds a result of the plug-in's
        // own type, the only one ResultData returns.
        if (element_support::isResultItem(ixeIn)) ignore_failure(m_base->putref_Result(make<CVORNResultData>().get()));
        ignore_failure(m_base->Load(ixeIn, iprLog));
        // Runs even after a failed Load, so that children loaded up to then also get their parent.
        adoptChildren();
    });
}

HRESULT CVORNSequence::Save(IXmlDocument* ixdOwner, LONG lSaveMode, IXmlElement** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    if (!m_base) return S_OK;
    if (hasSaveMode(lSaveMode, SaveMode::ResultsOnly)) {
        ComPtr<IResultData> result;
        RETURN_IF_FAILED(m_base->get_Result(result.put()));
        LONG status = CVORNResultData::NotRun;
        if (!result || FAILED(result->get_Status(&status))) status = CVORNResultData::NotRun;
        // A sequence left without a result by a test that was not measured still carries the
        // results of the tests that were.
        if (status == CVORNResultData::NotRun && !holdsResults(self())) return S_OK;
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

HRESULT CVORNSequence::Terminate()
{
    if (!m_base) return S_OK;
    // The links go first: the base's own Terminate may let go of the children and records.
    unlinkAll();
    ComPtr<ITestElement> baseElement = m_base.as<ITestElement>();
    if (baseElement) ignore_failure(baseElement->Terminate());
    // The null base marks the sequence as terminated; a second Terminate returns at the first
    // check.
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
    // An output VARIANT may arrive uninitialised, so it is initialised and not cleared; clearing
    // could free a garbage pointer.
    VariantInit(pVal);
    return S_OK;
}

LONG CVORNSequence::childCount() const noexcept
{
    LONG count = 0;
    // Zero on failure makes the loops over the children run no pass at all.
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
    // A child that has meanwhile been given another parent keeps it. Comparing pointers works
    // because the link was set with this same self() pointer.
    if (parent.get() == self()) ignore_failure(element->putref_Parent(nullptr));
}

void CVORNSequence::unlinkChildren() noexcept
{
    const LONG count = childCount();
    for (LONG index = 1; index <= count; ++index)
        if (ComPtr<ITestElement> element = child(index)) unlinkChild(element.get());
}

// IVORNTest: the run.

HRESULT CVORNSequence::RunTest()
{
    const ComPtr<CVORNSequence> keepAlive = selfRef();
    return guarded([&] {
        if (!beginRun()) return;

        // A child that stopped let go of a session that no longer serves (no answer, or ended on a
        // stop). A lent session is let go here too, so that the parent's loop ends as well instead
        // of asking the same tester again for each of its remaining children.
        if (runChildren() && !m_standalone) dropSession();

        if (m_stopRequested) {
            reportCause(vorn::kCauseStopped, u"the sequence was stopped: " + unmeasuredText(testCount()));
            resetResult();
        } else {
            workOutResult();
            if (ComPtr<CVORNResultData> result = ResultData()) result->BuildServiceRecord(self());
        }
        showResult();
        elementDone();
        if (m_standalone) endSession();
    });
}

HRESULT CVORNSequence::StopTest()
{
    // In a nested sequence the call travels down the same way to the test at work. After a
    // finished loop m_currentChild still names the last child tried, which then gets the call too.
    if (ComPtr<IVORNTest> current = m_currentChild.as<IVORNTest>()) ignore_failure(current->StopTest());
    m_stopRequested = true;
    return S_OK;
}

bool CVORNSequence::runChildren()
{
    // The count is read again on every pass: a child run may change the children.
    for (LONG index = 1; index <= childCount(); ++index) {
        // Set before the child starts, so that a StopTest arriving during its run can reach it.
        m_currentChild = child(index);
        const ComPtr<IVORNTest> test = m_currentChild.as<IVORNTest>();
        if (!test) continue;
        ignore_failure(test->InitAutoRun(m_session.get(), m_testGuide.get(), m_setup.get()));
        ignore_failure(test->RunTest());
        VARIANT_BOOL stopped = VARIANT_FALSE;
        // Must be asked before ResetAutoRun, which drops the child's session: afterwards every
        // child would report Stopped and the loop would end after the first. If the call fails,
        // stopped remains false and the loop goes on.
        ignore_failure(test->get_Stopped(&stopped));
        ignore_failure(test->ResetAutoRun());
        // Tested before the stop request, so that when both apply RunTest still learns of the
        // stopped child and lets a lent session go.
        if (stopped != VARIANT_FALSE) return true;
        if (m_stopRequested) break;
    }
    return false;
}

LONG CVORNSequence::valueFilter() const noexcept
{
    ComPtr<CVORNTestConfiguration> configuration = ConfigurationData();
    // A base without a configuration of the plug-in's own type counts as having no filter set.
    return configuration ? configuration->ValueFilter() : CVORNTestConfiguration::FilterUnset;
}

Variant CVORNSequence::sequenceValue(LONG filter) const
{
    if (filter == CVORNTestConfiguration::NoValues || filter == CVORNTestConfiguration::AllValues)
        return Variant(u"");
    if (filter != CVORNTestConfiguration::MaximumValue && filter != CVORNTestConfiguration::MinimumValue)
        return Variant();

    // The extreme is kept as a number with its fraction: a whole-number store would record a
    // largest earth resistance of 0.153 as 0.
    const bool maximum = filter == CVORNTestConfiguration::MaximumValue;
    const double start = maximum ? kMaximumStart : kMinimumStart;
    double extreme = start;
    const LONG count = childCount();
    for (LONG index = 1; index <= count; ++index) {
        const ComPtr<ITestElement> element = child(index);
        if (!element) continue;
        const std::optional<double> value = childValue(element.get());
        if (!value) continue;
        if (maximum ? extreme < *value : extreme > *value) extreme = *value;
    }
    if (maximum ? !(extreme > start) : !(extreme < start)) return Variant(u"");
    return Variant(extreme);
}

LONG CVORNSequence::sequenceStatus(LONG filter, const Variant& value, CVORNMeasurement& measurement)
{
    // The sequence's own limits come first and outrank the children: a value that fails them gives
    // Failed even if each child passed. Only empty text skips this step; an empty variant is still
    // put to FailsLimits.
    if (filter != CVORNTestConfiguration::NoValues && !isEmptyText(value)) {
        ComPtr<ILimitData> limits;
        if (m_base) ignore_failure(m_base->get_Limits(limits.put()));
        if (measurement.FailsLimits(limits.get(), selectedStandards().get())) return CVORNResultData::Failed;
    }
    bool failed = false;
    bool passed = false;
    bool notApplicable = false;
    const LONG count = childCount();
    for (LONG index = 1; index <= count; ++index) {
        const ComPtr<ITestElement> element = child(index);
        if (!element) continue;
        const LONG status = childStatus(element.get());
        failed = failed || status == CVORNResultData::Failed;
        passed = passed || status == CVORNResultData::Passed;
        notApplicable = notApplicable || status == CVORNResultData::NotApplicable;
    }
    // The order sets the precedence: one Failed among many Passed gives Failed, while Passed
    // beside NotApplicable and NotRun gives Passed.
    if (failed) return CVORNResultData::Failed;
    if (passed) return CVORNResultData::Passed;
    if (notApplicable) return CVORNResultData::NotApplicable;
    return CVORNResultData::NotRun;
}

void CVORNSequence::workOutResult()
{
    if (childCount() == 0) return;
    const ComPtr<CVORNResultData> result = resultForRecording();
    if (!result) return;
    const LONG filter = valueFilter();
    const Variant value = sequenceValue(filter);
    const ComPtr<CVORNMeasurement> measurement = make<CVORNMeasurement>();
    result->SetMeasurement(measurement.get());
    measurement->AddValue(value, u"", u"", CVORNMeasurement::NoLimitKey);
    LONG status = sequenceStatus(filter, value, *measurement);
    // Only a failure stands without every test: a pass or not applicable needs them all settled.
    if (const TestCount count = testCount(); status != CVORNResultData::Failed && count.unmeasured > 0) {
        status = CVORNResultData::NotRun;
        reportCause(vorn::kCauseIncomplete, unmeasuredText(count));
    }
    measurement->SetStatus(status);
    result->SetStatus(measurement->Status());
    if (result->Status() == CVORNResultData::NotRun) removeResult();
}

CVORNSequence::TestCount CVORNSequence::testCount() const
{
    TestCount count;
    const LONG children = childCount();
    for (LONG index = 1; index <= children; ++index)
        if (const ComPtr<ITestElement> element = child(index)) countTests(element.get(), count);
    return count;
}

void CVORNSequence::reportCause(HRESULT cause, const std::u16string& description)
{
    element_support::reportCause(element_support::testIdOf(m_base.get()), cause, description, kClassName);
}
