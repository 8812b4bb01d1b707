// What a VORN test and a VORN sequence share: the host's generic object (the base) that holds their
// identifiers, parent, info, filter, configuration, limits and result, the forwarders to it, their
// own records and owner links, the expected units, and the run control: the tester session, the
// guide window, the setup, the standalone and stop flags and the abort prompt's answer, with
// their life cycle (InitAutoRun lends them, ResetAutoRun drops them, Stopped tells whether a
// session is held).
//
//   CVORNTestElement : CVORNElement<CVORNTestElement, ITestElementBase>
//   CVORNSequence    : CVORNElement<CVORNSequence, ISequenceBase, ITestContainer>
//
// Derived names the class of its base (static constexpr CLSID kBaseClassID). The base is null only
// after a sequence's Terminate; every forwarder then does nothing.
//
// A session lent or made here is held together with the derived class's subscription to its
// events (sessionHandlers), so that dropping the session also ends the subscription.
#pragma once

#include "platform/automation/Bstr.h"
#include "platform/automation/ComObject.h"
#include "platform/automation/Errors.h"
#include "velmoVORN/common/CVORNGuideLink.h"
#include "velmoVORN/execution/ElementSupport.h"
#include "velmoVORN/host/HostContract.h"
#include "velmoVORN/host/VORNTest.h"
#include "velmoVORN/instrument/CVORNInstrument.h"
#include "velmoVORN/testdata/IRecordOwner.h"

#include <optional>
#include <string>
#include <utility>

class CVORNTestConfiguration;
class CVORNLimitData;
class CVORNResultData;
class FYesNoPrompt;

template <class Derived, class BaseInterface, class... Extra>
class CVORNElement : public ComObject<Derived, ITestElement, Extra..., IVORNTest, IRecordOwner> {
public:
    // ITestElement: forwarded to the base. A failing base call leaves the output empty.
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
    // The guided performance in the element's own test guide window (GuidedPerformance).
    HRESULT STDMETHODCALLTYPE Perform(ITestSetup* itsSetup) override;
    // Any parent is accepted.
    HRESULT STDMETHODCALLTYPE QuerySetParent(ITestElement* iteParent, VARIANT_BOOL* pVal) override;

    // IVORNTest: what does not depend on the kind of element.
    HRESULT STDMETHODCALLTYPE get_ExpectedUnits(BSTR* pVal) override;
    HRESULT STDMETHODCALLTYPE put_ExpectedUnits(BSTR sExpectedUnits) override;
    // True while no tester session is held.
    HRESULT STDMETHODCALLTYPE get_Stopped(VARIANT_BOOL* pVal) override;
    // The navigation of the guided performance (GuidedPerformance).
    HRESULT STDMETHODCALLTYPE AbortTest() override;
    HRESULT STDMETHODCALLTYPE NATest() override;
    HRESULT STDMETHODCALLTYPE NextTest() override;
    HRESULT STDMETHODCALLTYPE PrevTest() override;
    HRESULT STDMETHODCALLTYPE SkipTest() override;
    // Takes the lent session (VTI, a CVORNInstrument), guide window (frmTestGuide, a
    // CVORNGuideLink) and setup; anything else, or null, is taken as none. Not standalone.
    HRESULT STDMETHODCALLTYPE InitAutoRun(IUnknown* VTI, IUnknown* frmTestGuide, ITestSetup* itsSetup) override;
    // Drops session, guide window and setup, whatever their origin.
    HRESULT STDMETHODCALLTYPE ResetAutoRun() override;

    // IRecordOwner
    LONG ownerTestID() noexcept override;

    // Internal operations.
    const ComPtr<BaseInterface>& Base() const noexcept { return m_base; }
    // Replaces the base (the old one is unlinked and detached); a null base is ignored.
    void SetBase(ComPtr<BaseInterface> base) noexcept;
    // The records the base holds, when they are the plug-in's own; null otherwise.
    ComPtr<CVORNTestConfiguration> ConfigurationData() const noexcept;
    ComPtr<CVORNLimitData> LimitData() const noexcept;
    ComPtr<CVORNResultData> ResultData() const noexcept;
    const std::u16string& ExpectedUnits() const noexcept { return m_expectedUnits; }

    // The run control, for the guided performance and the tests of the run.
    CVORNInstrument* Session() const noexcept { return m_session.get(); }
    CVORNGuideLink* TestGuide() const noexcept { return m_testGuide.get(); }
    ITestSetup* Setup() const noexcept { return m_setup.get(); }
    bool Standalone() const noexcept { return m_standalone; }
    bool StopRequested() const noexcept { return m_stopRequested; }
    // The guide window and setup of a guided performance (Perform); standalone while it runs.
    void SetTestGuide(ComPtr<CVORNGuideLink> guide) noexcept { m_testGuide = std::move(guide); }
    void SetSetup(ComPtr<ITestSetup> setup) noexcept { m_setup = std::move(setup); }
    void SetStandalone(bool standalone) noexcept { m_standalone = standalone; }
    // The last answer of the abort prompt: 1 yes, 2 no; 0 before the first answer.
    LONG PromptAnswer() const noexcept { return m_promptAnswer; }
    void SetPromptAnswer(LONG answer) noexcept { m_promptAnswer = answer; }
    // The abort prompt while it is open, else null; the prompt belongs to whoever shows it.
    FYesNoPrompt* PromptForm() const noexcept { return m_promptForm; }
    void SetPromptForm(FYesNoPrompt* prompt) noexcept { m_promptForm = prompt; }

protected:
    friend class GuidedPerformance;

    // Creates the base (Derived::kBaseClassID) and gives it a new configuration and limit data
    // whose owner links point here. Throws HResultError when the host cannot make the base or
    // refuses the records.
    CVORNElement();
    ~CVORNElement() override = default;

    ITestElement* self() noexcept { return this->template interface<ITestElement>(); }
    IRecordOwner* owner() noexcept { return this->template interface<IRecordOwner>(); }

    // call(base), or E_UNEXPECTED once the base is gone.
    template <class Call>
    HRESULT withBase(Call&& call) const
    {
        return m_base ? call(m_base.get()) : E_UNEXPECTED;
    }

    // Points the owner links of the base's configuration and limits at newOwner (null clears
    // them, but only links that point here).
    void linkConfiguration(IRecordOwner* newOwner) noexcept;
    void linkLimits(IRecordOwner* newOwner) noexcept;
    // Clears every link that points here before the base goes: the records' owner links, and
    // whatever else the derived class links (unlinkChildren).
    void unlinkAll() noexcept;
    virtual void unlinkChildren() noexcept {}
    // Unlinks, detaches and drops the base; derived destructors call it.
    void releaseBase() noexcept;
    // A copy of everything of this element that a clone carries beside its base: the records'
    // owner links pointing at the clone, and the expected units.
    void finishClone(Derived& clone) const noexcept;

    // The handlers with which a session's events are heard; none, by default.
    virtual std::optional<CVORNInstrument::Handlers> sessionHandlers() { return std::nullopt; }
    // Holds session (and the subscription to its events); null holds none.
    void takeSession(ComPtr<CVORNInstrument> session);
    // Lets go of the session without ending it.
    void dropSession() noexcept;
    // Lets go of the session after ending it (remote mode left, port closed). Events of the end
    // are no longer heard here.
    void endSession();

    // The start of every run: the result reset, no stop asked for, the setup asked whether the
    // element may run (without a result when not), and a session of its own when it runs
    // standalone. False when the run goes no further.
    bool beginRun();
    // The steps on the setup, the guide and the result that every run takes; each does nothing
    // without its object.
    bool canRun();
    void elementDone();
    ComPtr<IStandardCollection> selectedStandards();
    void showResult();
    void refreshMtiData();
    // The base's result ResetResults with status 0 (nothing without a result).
    void resetResult();
    // The base holds no result from now on.
    void removeResult();
    // The base's result, made first when it has none; null when the base takes none.
    ComPtr<CVORNResultData> resultForRecording();

    ComPtr<BaseInterface> m_base;
    std::u16string m_expectedUnits;
    bool m_stopRequested = false;
    // True only while Perform runs the element in its own guide window.
    bool m_standalone = false;
    // The guide window the element runs in (its own, or one lent by a sequence).
    ComPtr<CVORNGuideLink> m_testGuide;
    ComPtr<ITestSetup> m_setup;
    // None means stopped.
    ComPtr<CVORNInstrument> m_session;
    CVORNInstrument::Subscription m_subscription;
    LONG m_promptAnswer = 0;
    FYesNoPrompt* m_promptForm = nullptr;
};

class CVORNTestElement;
class CVORNSequence;
extern template class CVORNElement<CVORNTestElement, ITestElementBase>;
extern template class CVORNElement<CVORNSequence, ISequenceBase, ITestContainer>;
