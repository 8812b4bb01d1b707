// A container of VORN tests: a test sequence or a group inside one, and the plug-in's catalogue
// root. The host sees it as an ITestElement and an ITestContainer; the test guide window and
// parent sequences drive it through IVORNTest; its configuration and limit data reach it through
// their owner links (IRecordOwner).
//
// Most calls are forwarded to the host's generic container (ISequenceBase), which holds the
// identifiers, parent, info, filter, configuration, limits, result and the children in order. The
// sequence adds the owner links, cloning of the whole tree, re-parenting of loaded children, the
// results-only save rule, the print gate and Add's error path.
//
// Children hold no reference to their parent. Before the sequence lets go of its base it clears
// the parent link of every child that still names it, and the owner links of its records.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/HostContract.h"
#include "velmoVORN/host/VORNTest.h"
#include "velmoVORN/instrument/CVORNInstrument.h"
#include "velmoVORN/testdata/IRecordOwner.h"

#include <string>

class CVORNTestConfiguration;
class CVORNLimitData;
class CVORNResultData;

class CVORNSequence : public ComObject<CVORNSequence, ITestElement, ITestContainer, IVORNTest, IRecordOwner> {
public:
    static constexpr GUID class_id = make_guid("A8B4690C-B878-448C-AA8D-C35DBF033C39");

    // The class name under which failures of Add are reported.
    static constexpr std::u16string_view ClassName = u"CVORNSequence";

    // Creates the base and gives it a new configuration and limit data whose owner links point here.
    // Throws HResultError when the host cannot make the base or refuses the records.
    CVORNSequence();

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

    // ITestElement
    HRESULT STDMETHODCALLTYPE get_PlugInID(BSTR* pVal) override;
    HRESULT STDMETHODCALLTYPE get_TestID(LONG* pVal) override;
    HRESULT STDMETHODCALLTYPE get_ID(LONG* pVal) override;
    HRESULT STDMETHODCALLTYPE put_ID(LONG lID) override;
    HRESULT STDMETHODCALLTYPE get_Parent(ITestElement** pVal) override;
    HRESULT STDMETHODCALLTYPE putref_Parent(ITestElement* itePar) override;
    HRESULT STDMETHODCALLTYPE get_Info(IElementInfo** pVal) override;
    HRESULT STDMETHODCALLTYPE get_Filter(IElementFilter** pVal) override;
    HRESULT STDMETHODCALLTYPE get_Result(IResultData** pVal) override;
    HRESULT STDMETHODCALLTYPE get_Limits(ILimitData** pVal) override;
    HRESULT STDMETHODCALLTYPE get_Configuration(IConfigData** pVal) override;
    // Forwarded unchanged; a failing base call is passed on.
    HRESULT STDMETHODCALLTYPE Initialize(BSTR* sPlugInID, LONG lTestID, LONG lID) override;
    // A new sequence with a clone of the base and a clone of every child, in order, each clone's
    // parent the new sequence; the records' owner links point at the new sequence.
    HRESULT STDMETHODCALLTYPE Clone(ITestElement** pVal) override;
    HRESULT STDMETHODCALLTYPE Perform(ITestSetup* itsSetup) override;
    // An element named exactly "ResultItem" first gives the base a fresh result; after the base
    // has loaded, every child's parent is this sequence.
    HRESULT STDMETHODCALLTYPE Load(IXmlElement* ixeIn, ILog* iprLog) override;
    // With SaveModeResultsOnly set, saves only a sequence whose result has a status other than 0
    // (else null, nothing saved); without it always saves. A failing base call is passed on.
    HRESULT STDMETHODCALLTYPE Save(IXmlDocument* ixdOwner, LONG lSaveMode, IXmlElement** pVal) override;
    // Forwarded only when the filter enables printing and the sequence has a result.
    HRESULT STDMETHODCALLTYPE PrintReport(IReport* iarReport, ITestSetup* itsSetup) override;
    HRESULT STDMETHODCALLTYPE QuerySetParent(ITestElement* iteParent, VARIANT_BOOL* pVal) override;
    // Terminates the base through its ITestElement, then lets go of it.
    HRESULT STDMETHODCALLTYPE Terminate() override;
    // The limit data's standards update their references to this sequence; then the base's.
    HRESULT STDMETHODCALLTYPE UpdateReferences() override;
    // An empty variant: a sequence offers no measurements.
    HRESULT STDMETHODCALLTYPE GetMeasurementList(VARIANT* pVal) override;

    // IVORNTest. The run operations come with the sequence run.
    HRESULT STDMETHODCALLTYPE get_ExpectedUnits(BSTR* pVal) override;
    HRESULT STDMETHODCALLTYPE put_ExpectedUnits(BSTR sExpectedUnits) override;
    // True while the sequence holds no tester session.
    HRESULT STDMETHODCALLTYPE get_Stopped(VARIANT_BOOL* pVal) override;
    HRESULT STDMETHODCALLTYPE AbortTest() override;
    HRESULT STDMETHODCALLTYPE NATest() override;
    HRESULT STDMETHODCALLTYPE NextTest() override;
    HRESULT STDMETHODCALLTYPE PrevTest() override;
    HRESULT STDMETHODCALLTYPE RunTest() override;
    HRESULT STDMETHODCALLTYPE SkipTest() override;
    HRESULT STDMETHODCALLTYPE StopTest() override;
    HRESULT STDMETHODCALLTYPE InitAutoRun(IUnknown* VTI, IUnknown* frmTestGuide, ITestSetup* itsSetup) override;
    HRESULT STDMETHODCALLTYPE ResetAutoRun() override;

    // IRecordOwner
    LONG ownerTestID() noexcept override;
    bool ownerIsSequence() noexcept override { return true; }

    // Internal operations.
    const ComPtr<ISequenceBase>& Base() const noexcept { return m_base; }
    // Replaces the base (the old one is detached); a null base is ignored and the old one stays.
    void SetBase(ComPtr<ISequenceBase> base) noexcept;
    // The records the base holds, when they are the plug-in's own; null otherwise.
    ComPtr<CVORNTestConfiguration> ConfigurationData() const noexcept;
    ComPtr<CVORNLimitData> LimitData() const noexcept;
    ComPtr<CVORNResultData> ResultData() const noexcept;
    const std::u16string& ExpectedUnits() const noexcept { return m_expectedUnits; }

protected:
    ~CVORNSequence() override;

private:
    ITestElement* self() noexcept { return interface<ITestElement>(); }
    IRecordOwner* owner() noexcept { return interface<IRecordOwner>(); }
    void linkConfiguration(IRecordOwner* owner) noexcept;
    void linkLimits(IRecordOwner* owner) noexcept;
    // The base's child at position index (from 1); null when there is none.
    ComPtr<ITestElement> child(LONG index) const noexcept;
    LONG childCount() const noexcept;
    void adoptChildren() noexcept;
    void unlinkChild(ITestElement* child) noexcept;
    // Clears the links that point here from children and records, before the base goes.
    void unlinkAll() noexcept;
    // Add's error path for the failure hr of a base call.
    HRESULT addFailed(HRESULT hr) noexcept;
    // call(base), or E_UNEXPECTED once Terminate has let go of the base.
    template <class Call>
    HRESULT withBase(Call&& call) const;

    // The guide window the sequence runs in (its own, or one lent by a parent sequence).
    ComPtr<IUnknown> m_testGuide;
    ComPtr<ISequenceBase> m_base;
    std::u16string m_expectedUnits;
    // Created for a standalone run or lent by a parent; the sequence does not handle its events.
    ComPtr<CVORNInstrument> m_session;
    // The child being run by the run loop; kept after the loop stops early.
    ComPtr<ITestElement> m_currentChild;
    ComPtr<ITestSetup> m_setup;
    // True only while Perform shows the sequence's own guide window.
    bool m_standalone = false;
    bool m_stopRequested = false;
    // The last answer of the abort prompt: 1 yes, 2 no; 0 before the first answer.
    LONG m_promptAnswer = 0;
    // Exists only while the abort prompt is open.
    ComPtr<IUnknown> m_promptForm;
};
