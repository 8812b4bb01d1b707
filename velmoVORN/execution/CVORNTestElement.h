// One VORN test in a test template or a test run: one reading taken by the tester. The host sees it
// as an ITestElement; the test guide window and the sequences drive it through IVORNTest; its
// configuration and limit data reach it through their owner links (IRecordOwner).
//
// Most host calls are forwarded to the host's generic element (ITestElementBase), which holds the
// identifiers, parent, info, filter, configuration, limits and result. The element adds the owner
// links of its records, the lead fix-up at Initialize, cloning, the measurement list, the print
// gate and the run logic; what it shares with a sequence is in CVORNElement.
//
// Running: RunTest hands the session the test number and lead code; every reply comes back through
// the session's events (mVTI_GotMtiData, mVTI_ResultReceived) inside that call: the identity and
// firmware version go to the shared tester data, a result is recorded and judged, a tester that
// does not answer or does not support the test is shown in the pretest prompt. A stop request
// sends no further command, discards the reply to one already sent and ends the session.
//
// A pass needs the tester's own reading for this test and lead: a finite number with its unit,
// judged in the unit of the limits. A reply without one records nothing (the result stays not
// run), a reading in a unit that does not convert to the limits' is kept but not judged, and an
// over-range reading fails every high limit. Whenever a run ends without a pass or fail for a
// reason the test knows, it reports the cause to the host's error service before it tells its
// setup that it is done.
//
// Ownership runs element, base, records. The owner links of configuration and limits hold no
// reference; the element clears them before it lets go of its base.
#pragma once

#include "velmoVORN/execution/CVORNElement.h"
#include "velmoVORN/execution/TesterReading.h"
#include "velmoVORN/host/HostClasses.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

class CVORNMeasurement;

class CVORNTestElement : public CVORNElement<CVORNTestElement, ITestElementBase> {
public:
    static constexpr GUID class_id = make_guid("4EDB7279-30FB-41BD-AF34-A123D405D6D7");
    static constexpr CLSID kBaseClassID = CLSID_TestElementBase;

    // Test types whose configuration selects lead 1 at Initialize, and those that select all leads.
    static constexpr LONG kLeadOneFirst = 1110;
    static constexpr LONG kLeadOneLast = 1165;
    static constexpr LONG kAllLeadsFirst = 910;
    static constexpr LONG kAllLeadsLast = 965;

    // The protective-earth tests, whose readings lose the lead calibration value.
    static constexpr LONG kEarthTestLow = 410;
    static constexpr LONG kEarthTestHigh = 420;
    // The tester's unit that is recorded in the expected units, times 1000.
    static constexpr std::u16string_view kTesterOhm = u"Ohm";
    // The source class of the causes the test reports.
    static constexpr std::u16string_view kClassName = u"CVORNTestElement";
    // The tag of the messages about a tester that does not answer or does not support the test.
    static constexpr std::u16string_view kCommsErrorTag = u"CommsError";
    static constexpr std::u16string_view kNoTesterKey =
        u"20803::Can not find a VORN attached to this system. Make sure that the cable is properly connected, "
        u"and that the unit is powered on.";
    static constexpr std::u16string_view kNoPortKey =
        u"20804::No serial port is assigned to the VORN. Assign the tester's port to the device VORN(IN), then run "
        u"the test again.";
    static constexpr std::u16string_view kNotSupportedKey =
        u"20805::The connected VORN does not support the test  %%1 %%2. The test will be recorded as Not Applicable.";

    // Creates the base and gives it a new configuration and limit data whose owner links point here.
    // Throws HResultError when the host cannot make the base or refuses the records.
    CVORNTestElement() = default;

    // make<CVORNTestElement>() as a code: the failure of a base call, or S_OK and the new element.
    static HRESULT Create(ComPtr<CVORNTestElement>& out) noexcept;

    // The lead code that tells the tester which lead to use, from the configuration's options and
    // the test type: the first lead selected (1 to 10), 99 for all leads, else by test type 9999
    // (1220), 99 (1210, 1230, 1240) or 999.
    static std::int16_t leadCode(LONG options, LONG testId) noexcept;

    // ITestElement: the element's own work; the rest is forwarded (CVORNElement).
    // Forwarded; then the lead fix-up of the configuration's options. A failing base call is passed on.
    HRESULT STDMETHODCALLTYPE Initialize(BSTR* sPlugInID, LONG lTestID, LONG lID) override;
    // A new element with a clone of the base (a fresh base when the base refuses), its records'
    // owner links pointing at the clone, and the expected units.
    HRESULT STDMETHODCALLTYPE Clone(ITestElement** pVal) override;
    // An element named exactly "ResultItem" first gives the base a fresh result.
    HRESULT STDMETHODCALLTYPE Load(IXmlElement* ixeIn, ILog* iprLog) override;
    // Forwarded with both arguments; a failure is passed on.
    HRESULT STDMETHODCALLTYPE Save(IXmlDocument* ixdOwner, LONG lSaveMode, IXmlElement** pVal) override;
    // Forwarded only when the filter enables printing.
    HRESULT STDMETHODCALLTYPE PrintReport(IReport* iarReport, ITestSetup* itsSetup) override;
    HRESULT STDMETHODCALLTYPE Terminate() override;
    // The limit data's standards update their references to this element; the base is not called.
    HRESULT STDMETHODCALLTYPE UpdateReferences() override;
    // A 1 x 2 array of texts (both indices from 0): the key "::" and the measurement's description.
    HRESULT STDMETHODCALLTYPE GetMeasurementList(VARIANT* pVal) override;

    // IVORNTest
    // Runs the test once: the result reset, the setup asked CanRun (False removes the result), the
    // reading taken through the session (a new one when standalone, ended afterwards), recorded
    // and judged; the setup told ElementDone. Returns when every reply has been handled.
    HRESULT STDMETHODCALLTYPE RunTest() override;
    // Sets stop requested and holds the session's run (no further command goes out): the reply
    // to a command already sent is discarded and the session ended; without one the session is
    // ended when the session's run call returns. A test stopped without a result reports the
    // cause (stopped) before it tells the setup ElementDone.
    HRESULT STDMETHODCALLTYPE StopTest() override;

    // IRecordOwner
    bool ownerIsSequence() noexcept override { return false; }

    // Internal operations.
    // The result not applicable: status 3, no measurement, the service record rebuilt.
    void RecordNotApplicable();

protected:
    ~CVORNTestElement() override;

    std::optional<CVORNInstrument::Handlers> sessionHandlers() override;

private:
    friend class CVORNElement<CVORNTestElement, ITestElementBase>;

    void fixUpLeads() noexcept;
    std::u16string measurementDescription() const;
    LONG options() const noexcept;

    // The session's events.
    void mVTI_GotMtiData(CVORNInstrument::ReplyItems& avData);
    void mVTI_ResultReceived(LONG ecsCommsState, SHORT iTestNo);
    // Records the reading of the last "gres" reply, judged; a reply without one records nothing
    // and reports why.
    void recordMeasurement(LONG testNo);
    // The value (none for an over-range text) and unit to record: the tester's "Ohm" in
    // milliohm, an earth reading less the lead calibration.
    std::pair<std::optional<double>, std::u16string> reading(LONG testNo, const TesterReading& sent) const;
    // The status of the recorded reading against the limits of the selected standards: 0 when it
    // cannot be judged (reported).
    LONG judge(std::optional<double> value, const std::u16string& unit, bool overRange, CVORNMeasurement& measurement);

    // Why the test has no pass, told to the host's error service before the setup hears that the
    // test is done.
    void reportCause(HRESULT cause, const std::u16string& description);
    void reportNoPort();
    void reportNoReply(const CVORNInstrument& session);
    void reportNotSupported(const CVORNInstrument::Exchange& exchange);
    void reportWrongReply(const CVORNInstrument::Exchange& exchange);
    void reportErrorReply(const CVORNInstrument::Exchange& exchange);
    // The cause of a run that a stop ended without a result (status 0 or 4).
    void reportStopped();
    // The pretest prompt with text, tagged "CommsError"; returns when the user closed it.
    static void showCommsError(const std::u16string& text);
    std::u16string notSupportedText() const;

    // The stop took effect in the current run.
    bool m_stopped = false;
};
