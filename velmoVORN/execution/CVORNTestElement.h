// One VORN test in a test template or a test run: one reading taken by the tester. The host sees it
// as an ITestElement; the test guide window and the sequences drive it through IVORNTest; its
// configuration and limit data reach it through their owner links (IRecordOwner).
//
// Most host calls are forwarded to the host's generic element (ITestElementBase), which holds the
// identifiers, parent, info, filter, configuration, limits and result. The element adds the owner
// links of its records, the lead fix-up at Initialize, cloning, the measurement list, the print
// gate and the run logic.
//
// Ownership runs element, base, records. The owner links of configuration and limits hold no
// reference; the element clears them before it lets go of its base.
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

class CVORNTestElement : public ComObject<CVORNTestElement, ITestElement, IVORNTest, IRecordOwner> {
public:
    static constexpr GUID class_id = make_guid("4EDB7279-30FB-41BD-AF34-A123D405D6D7");

    // Test types whose configuration selects lead 1 at Initialize, and those that select all leads.
    static constexpr LONG LeadOneFirst = 1110;
    static constexpr LONG LeadOneLast = 1165;
    static constexpr LONG AllLeadsFirst = 910;
    static constexpr LONG AllLeadsLast = 965;

    // Creates the base and gives it a new configuration and limit data whose owner links point here.
    // Throws HResultError when the host cannot make the base or refuses the records.
    CVORNTestElement();

    // make<CVORNTestElement>() as a code: the failure of a base call, or S_OK and the new element.
    static HRESULT Create(ComPtr<CVORNTestElement>& out) noexcept;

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
    // Forwarded; then the lead fix-up of the configuration's options. A failing base call is passed on.
    HRESULT STDMETHODCALLTYPE Initialize(BSTR* sPlugInID, LONG lTestID, LONG lID) override;
    // A new element with a clone of the base (a fresh base when the base refuses), its records'
    // owner links pointing at the clone, and the expected units.
    HRESULT STDMETHODCALLTYPE Clone(ITestElement** pVal) override;
    HRESULT STDMETHODCALLTYPE Perform(ITestSetup* itsSetup) override;
    // An element named exactly "ResultItem" first gives the base a fresh result.
    HRESULT STDMETHODCALLTYPE Load(IXmlElement* ixeIn, ILog* iprLog) override;
    // Forwarded with both arguments; a failure is passed on.
    HRESULT STDMETHODCALLTYPE Save(IXmlDocument* ixdOwner, LONG lSaveMode, IXmlElement** pVal) override;
    // Forwarded only when the filter enables printing.
    HRESULT STDMETHODCALLTYPE PrintReport(IReport* iarReport, ITestSetup* itsSetup) override;
    HRESULT STDMETHODCALLTYPE QuerySetParent(ITestElement* iteParent, VARIANT_BOOL* pVal) override;
    HRESULT STDMETHODCALLTYPE Terminate() override;
    // The limit data's standards update their references to this element; the base is not called.
    HRESULT STDMETHODCALLTYPE UpdateReferences() override;
    // A 1 x 2 array of texts (both indices from 0): the key "::" and the measurement's description.
    HRESULT STDMETHODCALLTYPE GetMeasurementList(VARIANT* pVal) override;

    // IVORNTest. The run operations come with the test run.
    HRESULT STDMETHODCALLTYPE get_ExpectedUnits(BSTR* pVal) override;
    HRESULT STDMETHODCALLTYPE put_ExpectedUnits(BSTR sExpectedUnits) override;
    // True while the element holds no tester session.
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
    bool ownerIsSequence() noexcept override { return false; }

    // Internal operations.
    const ComPtr<ITestElementBase>& Base() const noexcept { return m_base; }
    // Replaces the base (the old one is detached); a null base is ignored and the old one stays.
    void SetBase(ComPtr<ITestElementBase> base) noexcept;
    // The records the base holds, when they are the plug-in's own; null otherwise.
    ComPtr<CVORNTestConfiguration> ConfigurationData() const noexcept;
    ComPtr<CVORNLimitData> LimitData() const noexcept;
    ComPtr<CVORNResultData> ResultData() const noexcept;
    const std::u16string& ExpectedUnits() const noexcept { return m_expectedUnits; }

protected:
    ~CVORNTestElement() override;

private:
    ITestElement* self() noexcept { return interface<ITestElement>(); }
    IRecordOwner* owner() noexcept { return interface<IRecordOwner>(); }
    // Points the owner links of the base's configuration and limits at owner (null clears them,
    // but only links that point here).
    void linkConfiguration(IRecordOwner* owner) noexcept;
    void linkLimits(IRecordOwner* owner) noexcept;
    void fixUpLeads() noexcept;
    std::u16string measurementDescription() const;

    ComPtr<ITestElementBase> m_base;
    std::u16string m_expectedUnits;
    // The last answer of the abort prompt: 1 yes, 2 no; 0 before the first answer.
    LONG m_promptAnswer = 0;
    bool m_stopRequested = false;
    // True only while Perform runs the element in its own guide window.
    bool m_standalone = false;
    // The guide window the element runs in (its own, or one lent by a sequence).
    ComPtr<IUnknown> m_testGuide;
    ComPtr<ITestSetup> m_setup;
    // The tester session whose events the element handles; none means stopped.
    ComPtr<CVORNInstrument> m_session;
    // Exists only while the abort prompt is open.
    ComPtr<IUnknown> m_promptForm;
};
