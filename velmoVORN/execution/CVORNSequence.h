// A container of VORN tests: a test sequence or a group inside one, and the plug-in's catalogue
// root. The host sees it as an ITestElement and an ITestContainer; the test guide window and
// parent sequences drive it through IVORNTest; its configuration and limit data reach it through
// their owner links (IRecordOwner).
//
// Most calls are forwarded to the host's generic container (ISequenceBase), which holds the
// identifiers, parent, info, filter, configuration, limits, result and the children in order. The
// sequence adds the owner links, cloning of the whole tree, re-parenting of loaded children, the
// results-only save rule, the print gate and Add's error path; what it shares with a test is in
// CVORNElement.
//
// Running: the children run one after the other, each lent the sequence's session, guide window
// and setup (InitAutoRun, RunTest, Stopped, ResetAutoRun); the loop ends at a child that reports
// Stopped or at a stop request. A lent session is let go after a child stopped, so that a nested
// sequence reports Stopped then and its parent's loop ends too. The sequence does not hear its
// session's events. Its own result then holds one measurement with the sequence's value (by the
// configuration's value filter) and its status, judged against its own limits and from its
// children's statuses. It passes (or is not applicable) only when every VORN test below it has a
// settled status; with a test left unmeasured (a tester that stopped answering half-way) it keeps
// only a failure, else it has no result and reports the cause (incomplete) before ElementDone. A
// stopped sequence reports its stop the same way.
//
// Children hold no reference to their parent. Before the sequence lets go of its base it clears
// the parent link of every child that still names it, and the owner links of its records.
#pragma once

#include "velmoVORN/execution/CVORNElement.h"
#include "velmoVORN/host/HostClasses.h"

#include <string>

class CVORNMeasurement;

class CVORNSequence : public CVORNElement<CVORNSequence, ISequenceBase, ITestContainer> {
public:
    static constexpr GUID class_id = make_guid("A8B4690C-B878-448C-AA8D-C35DBF033C39");
    static constexpr CLSID kBaseClassID = CLSID_SequenceBase;

    // The class name under which failures of Add are reported.
    static constexpr std::u16string_view kClassName = u"CVORNSequence";

    // Start values of the search for the children's largest and smallest value.
    static constexpr LONG kMaximumStart = static_cast<LONG>(0xC0000000u);
    static constexpr LONG kMinimumStart = 0x40000000;

    // Creates the base and gives it a new configuration and limit data whose owner links point here.
    // Throws HResultError when the host cannot make the base or refuses the records.
    CVORNSequence() = default;

    // make<CVORNSequence>() as a code: the failure of a base call, or S_OK and the new sequence.
    static HRESULT Create(ComPtr<CVORNSequence>& out) noexcept;

    // ITestContainer. After Terminate every operation does nothing.
    HRESULT STDMETHODCALLTYPE get_Count(LONG* pVal) override;
    HRESULT STDMETHODCALLTYPE get_item(LONG lIdx, ITestElement** pVal) override;
    // Forwarded, then the child's parent is this sequence. A failure numbered SEQ_E_INVALID_CHILD,
    // SEQ_E_RELATIVE_NOT_FOUND or SEQ_E_BAD_RELATION is raised on through the error service (level
    // 1) and returned; any other failure is reported there and Add succeeds.
    HRESULT STDMETHODCALLTYPE Add(ITestElement* iteChild, ITestElement* iteRelative, LONG ecrRelation) override;
    HRESULT STDMETHODCALLTYPE FindElement(LONG lElementID, ITestElement** pVal) override;
    // Forwarded unless iteRemove is null; a removed child that still names this sequence as its
    // parent loses that link.
    HRESULT STDMETHODCALLTYPE Remove(ITestElement* iteRemove) override;
    HRESULT STDMETHODCALLTYPE get__NewEnum(IUnknown** pVal) override;

    // ITestElement: the sequence's own work; the rest is forwarded (CVORNElement).
    // Forwarded unchanged; a failing base call is passed on.
    HRESULT STDMETHODCALLTYPE Initialize(BSTR* sPlugInID, LONG lTestID, LONG lID) override;
    // A new sequence with a clone of the base and a clone of every child, in order, each clone's
    // parent the new sequence; the records' owner links point at the new sequence.
    HRESULT STDMETHODCALLTYPE Clone(ITestElement** pVal) override;
    // An element named exactly "ResultItem" first gives the base a fresh result; after the base
    // has loaded, every child's parent is this sequence.
    HRESULT STDMETHODCALLTYPE Load(IXmlElement* ixeIn, ILog* iprLog) override;
    // With SaveMode::ResultsOnly set, saves only a sequence whose result has a status other than 0,
    // or below which an element has one (else null, nothing saved); without it always saves. A
    // failing base call is passed on.
    HRESULT STDMETHODCALLTYPE Save(IXmlDocument* ixdOwner, LONG lSaveMode, IXmlElement** pVal) override;
    // Forwarded only when the filter enables printing and the sequence has a result.
    HRESULT STDMETHODCALLTYPE PrintReport(IReport* iarReport, ITestSetup* itsSetup) override;
    // Terminates the base through its ITestElement, then lets go of it.
    HRESULT STDMETHODCALLTYPE Terminate() override;
    // The limit data's standards update their references to this sequence; then the base's.
    HRESULT STDMETHODCALLTYPE UpdateReferences() override;
    // An empty variant: a sequence offers no measurements.
    HRESULT STDMETHODCALLTYPE GetMeasurementList(VARIANT* pVal) override;

    // IVORNTest
    // Runs the children one after the other with one session (a new one when standalone, ended
    // afterwards), lending each the session, guide window and setup; then works out the
    // sequence's own value and status (or resets its result when it was stopped), shows it and
    // tells the setup ElementDone.
    HRESULT STDMETHODCALLTYPE RunTest() override;
    // Passes StopTest to the child being run, then sets stop requested: the run loop ends.
    HRESULT STDMETHODCALLTYPE StopTest() override;

    // IRecordOwner
    bool ownerIsSequence() noexcept override { return true; }

    // The VORN tests below the sequence, at any depth, and those of them without a settled
    // status (passed, failed, not applicable).
    struct TestCount {
        LONG tests = 0;
        LONG unmeasured = 0;
    };

    // Internal operations.
    // The child the run loop is at; kept after the loop stops early.
    ITestElement* CurrentChild() const noexcept { return m_currentChild.get(); }

protected:
    ~CVORNSequence() override;

    void unlinkChildren() noexcept override;

private:
    // The base's child at position index (from 1); null when there is none.
    ComPtr<ITestElement> child(LONG index) const noexcept;
    LONG childCount() const noexcept;
    void adoptChildren() noexcept;
    void unlinkChild(ITestElement* child) noexcept;
    // Add's error path for the failure hr of a base call.
    HRESULT addFailed(HRESULT hr) noexcept;

    // True when the loop ended at a child that reported Stopped.
    bool runChildren();
    void workOutResult();
    // The sequence's value by the configuration's value filter: empty text, the children's
    // largest or smallest value, or empty.
    Variant sequenceValue(LONG valueFilter) const;
    LONG sequenceStatus(LONG valueFilter, const Variant& value, CVORNMeasurement& measurement);
    TestCount testCount() const;
    // Tells the host's error service why the sequence has no result (before its ElementDone).
    void reportCause(HRESULT cause, const std::u16string& description);
    LONG valueFilter() const noexcept;

    // The child being run by the run loop; kept after the loop stops early.
    ComPtr<ITestElement> m_currentChild;
};
