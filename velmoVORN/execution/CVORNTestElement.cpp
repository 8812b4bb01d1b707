/*
 * Runs one reading from lead code to recorded verdict, and turns the known ways of ending without
 * a verdict into causes for the error service. RunTest passes test number and lead to the session
 * and stays in that call while mVTI_GotMtiData and mVTI_ResultReceived are called back; a ready
 * result goes through recordMeasurement, reading and judge. m_stopRequested and m_stopped carry a
 * stop from StopTest through the event handler to the tail of RunTest. The host-facing methods
 * mostly lean on m_base and add owner links, lead options and the measurement list around it.
 */
#include "velmoVORN/execution/CVORNTestElement.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Conversions.h"
#include "platform/automation/Errors.h"
#include "platform/automation/SafeArray.h"
#include "velmoVORN/common/PlainText.h"
#include "velmoVORN/common/RecordSupport.h"
#include "velmoVORN/execution/ElementSupport.h"
#include "velmoVORN/execution/FPretestPrompt.h"
#include "velmoVORN/host/HostClasses.h"
#include "velmoVORN/instrument/CVORNData.h"
#include "velmoVORN/testdata/CVORNLimitData.h"
#include "velmoVORN/testdata/CVORNMeasurement.h"
#include "velmoVORN/testdata/CVORNResultData.h"
#include "velmoVORN/testdata/CVORNTestConfiguration.h"
#include "velmoVORN/testdata/MeasurementUnit.h"

#include <initializer_list>
#include <utility>

namespace {

// The key of the element's single measurement.
constexpr std::u16string_view kMeasurementKey = u"::";

// The lead code of all leads, and of the tests that take no lead of their own but all.
constexpr std::int16_t kAllLeadsCode = 99;

// The reply items of the session that a test reads: the reading (on "irem" the firmware version),
// the flag text and the unit.
constexpr std::int16_t kReadingItem = 2;
constexpr std::int16_t kFlagItem = 3;
constexpr std::int16_t kUnitItem = 4;

// Both ends belong to the range: 1110 and 1165 both select lead 1.
constexpr bool inRange(LONG value, LONG first, LONG last) { return value >= first && value <= last; }

// The unit of the tester's ohm once converted.
constexpr std::u16string_view kMilliohm = u"mOhm";

std::u16string numberText(long long number)
{
    return automation::toUtf16(std::to_string(number));
}

// What an "ERRM" code of the tester means; "" for a code without a known meaning.
std::u16string_view errorMeaning(SHORT code)
{
    switch (code) {
    case vorn::kErrmUnknownCommand:
        return u"it does not know the command";
    case vorn::kErrmWrongParameters:
        return u"the command's parameters are wrong";
    case vorn::kErrmCommandFailed:
        return u"the command failed";
    default:
        return {};
    }
}

// A text item is returned unchanged and any other type is converted to text; an item that refuses
// the conversion reads as "", so callers need no error path.
std::u16string replyText(const CVORNInstrument& session, std::int16_t index)
{
    const Variant item = session.ReplyData(index);
    if (item.vt() == VT_BSTR) return std::u16string(item.text());
    Variant text;
    if (FAILED(item.changeType(VT_BSTR, text))) return {};
    return std::u16string(text.text());
}

// The language text of key with the arguments for "%%1", "%%2"; "" when the service cannot answer.
std::u16string languageTextOf(std::u16string_view key, std::initializer_list<std::u16string> arguments)
{
    ComPtr<ILanguage> language = testdata::createHostObject<ILanguage>(CLSID_Language);
    if (!language) return {};
    // Without arguments this stays a default Variant, so the service is not handed an array of
    // length zero.
    Variant argumentList;
    if (arguments.size() > 0) {
        SafeArray list(VT_VARIANT, static_cast<ULONG>(arguments.size()));
        LONG index = 0;
        // The order of the arguments is kept: for kNotSupportedKey the parameter text lands at
        // index 0 and the type text at index 1.
        for (const std::u16string& argument : arguments) ignore_failure(list.put({index++}, Variant(argument)));
        argumentList = Variant::fromArray(list.detach());
    }
    Bstr text;
    ignore_failure(language->GetText(Bstr(testdata::LanguageSection).get(), Bstr(key).get(), argumentList.get(),
                                     text.put()));
    return text.str();
}

} // namespace

CVORNTestElement::~CVORNTestElement()
{
    // Done here, in the most derived destructor, while this class's members still exist.
    releaseBase();
}

HRESULT CVORNTestElement::Create(ComPtr<CVORNTestElement>& out) noexcept
{
    // Cleared first, so a failed creation leaves a null pointer beside the failure code.
    out.reset();
    return guarded([&] { out = make<CVORNTestElement>(); });
}

// ITestElement: the element's own work.

HRESULT CVORNTestElement::Initialize(BSTR* sPlugInID, LONG lTestID, LONG lID)
{
    // The base goes first because fixUpLeads reads the test ID back from it. If it fails, neither
    // the limits link nor the lead options are touched.
    RETURN_IF_FAILED(m_base->Initialize(sPlugInID, lTestID, lID));
    linkLimits(owner());
    fixUpLeads();
    return S_OK;
}

// The bits are added to the options already there, and the two ranges do not overlap, so a test
// gains at most one: 1130 gains Lead1, 940 gains AllLeads, 1210 neither.
void CVORNTestElement::fixUpLeads() noexcept
{
    ComPtr<CVORNTestConfiguration> configuration = ConfigurationData();
    if (!configuration) return;
    LONG testId = 0;
    // Lead 1 is selected as a bit: a second Initialize must not move the selection to lead 2.
    if (SUCCEEDED(m_base->get_TestID(&testId)) && inRange(testId, kLeadOneFirst, kLeadOneLast))
        configuration->SetOptions(configuration->Options() | CVORNTestConfiguration::Lead1);
    testId = 0;
    if (SUCCEEDED(m_base->get_TestID(&testId)) && inRange(testId, kAllLeadsFirst, kAllLeadsLast))
        configuration->SetOptions(configuration->Options() | CVORNTestConfiguration::AllLeads);
}

HRESULT CVORNTestElement::Clone(ITestElement** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    ComPtr<CVORNTestElement> clone;
    // The caller learns of a failed creation from the null pointer, as the answer is S_OK.
    if (FAILED(Create(clone))) return S_OK;

    ComPtr<ITestElementBase> clonedBase;
    if (SUCCEEDED(m_base->Clone(clonedBase.put()))) clone->SetBase(std::move(clonedBase));
    // Has to follow SetBase: the records to be linked to the clone belong to the base it ends up
    // with.
    finishClone(*clone);

    return ComPtr<ITestElement>(clone->self()).copy_to(pVal);
}

HRESULT CVORNTestElement::Load(IXmlElement* ixeIn, ILog* iprLog)
{
    return guarded([&] {
        // The fresh result is put in place before the base loads, so that the loading meets a
        // CVORNResultData. Failures of either base call are ignored.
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
    // A filter that is missing or cannot be read counts as printing disabled. The answer is S_OK
    // in that case, and also when the base fails to print.
    if (element_support::printEnabled(self())) ignore_failure(m_base->PrintReport(iarReport, itsSetup));
    return S_OK;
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
    // Makes the output a valid empty VARIANT in case building the list throws. It does not free
    // earlier contents, so the caller must not pass a VARIANT that still owns something.
    VariantInit(pVal);
    return guarded([&] {
        // After the element type come pairs of count and lower bound: 1 row from 0, 2 columns from
        // 0.
        SafeArray list(VT_BSTR, 1, 0, 2, 0);
        THROW_IF_FAILED(list.put({0, 0}, Variant(kMeasurementKey)));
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
    // Without a type text the parameter text stands alone, which avoids a leading space.
    if (typeText.empty()) return parameterText.str();
    return typeText.str() + u" " + parameterText.str();
}


LONG CVORNTestElement::options() const noexcept
{
    ComPtr<CVORNTestConfiguration> configuration = ConfigurationData();
    // Without a configuration no lead bit is set, so leadCode falls back on the test type.
    return configuration ? configuration->Options() : 0;
}

std::int16_t CVORNTestElement::leadCode(LONG options, LONG testId) noexcept
{
    // The lowest selected lead wins.
    LONG bit = CVORNTestConfiguration::Lead1;
    // Lead number and bit advance together, which relies on Lead1 to Lead10 being consecutive
    // bits. With the bits of leads 3 and 5 set, the third pass returns 3 and lead 5 is not looked
    // at.
    for (std::int16_t lead = 1; bit <= CVORNTestConfiguration::Lead10; ++lead, bit <<= 1)
        if (options & bit) return lead;
    // Checked after the single leads, so one selected lead takes precedence over AllLeads. Only
    // when neither is set does the test type decide: 1220 gives 9999, 1230 gives 99, 1110 gives
    // 999.
    if (options & CVORNTestConfiguration::AllLeads) return kAllLeadsCode;
    if (testId == 1220) return 9999;
    if (testId == 1210 || testId == 1230 || testId == 1240) return kAllLeadsCode;
    return 999;
}

// IVORNTest: the run.

HRESULT CVORNTestElement::RunTest()
{
    // Replies, prompts and elementDone can run host code that lets go of this element; the extra
    // reference keeps the members usable until the run returns.
    const ComPtr<CVORNTestElement> keepAlive = selfRef();
    return guarded([&] {
        // When beginRun declines, nothing below happens, elementDone included.
        if (!beginRun()) return;

        const LONG testId = element_support::testIdOf(m_base.get());
        // The session takes a 16-bit test number; the test IDs named in this class, up to 1240,
        // fit.
        const auto testNo = static_cast<std::int16_t>(testId);
        const std::int16_t lead = leadCode(options(), testId);
        // Cleared for each run, so that a stop in an earlier run is not reported again.
        m_stopped = false;
        // Port number 0 means that no port is known yet. The number is read again below because
        // OpenPort may not have found one.
        if (m_session && m_session->PortNumber() == 0) m_session->OpenPort();
        if (m_session && m_session->PortNumber() > 0) {
            // The replies are handled inside, by the session's events; a handler may drop the
            // session, so it is held here for the length of the call.
            const ComPtr<CVORNInstrument> session = m_session;
            session->RunTest(testNo, lead);
        } else {
            // A lent session that is missing is the lender's to explain; a session of its own
            // that finds no port is this test's.
            const bool portMissing = static_cast<bool>(m_session);
            // portMissing is taken before this call, since afterwards m_session can no longer tell
            // a missing session from one without a port.
            dropSession();
            if (portMissing) reportNoPort();
        }
        // A stop that no reply took (it came after the last one, or the session was ended at
        // once) takes effect now.
        if (m_stopRequested) {
            m_stopRequested = false;
            m_stopped = true;
            endSession();
        }
        // The flag may come from the event handler or from the block above; this one check covers
        // both.
        if (m_stopped) reportStopped();

        // Reached with or without a session or port, so the setup hears of the end in those cases
        // too.
        elementDone();
        // A session lent to the element stays open for its lender.
        if (m_standalone) endSession();
    });
}

HRESULT CVORNTestElement::StopTest()
{
    // Set before the session is told, so that a reply handled from here on already finds the
    // request.
    m_stopRequested = true;
    // No further command of the run goes out: the stop takes effect at the reply to a command
    // already sent, else at once.
    if (m_session) m_session->StopRun();
    return S_OK;
}

void CVORNTestElement::reportStopped()
{
    // A missing result counts as not run. A status such as passed, failed or not applicable means
    // the outcome came before the stop, so no cause is reported.
    const ComPtr<CVORNResultData> result = ResultData();
    const LONG status = result ? result->Status() : CVORNResultData::NotRun;
    if (status != CVORNResultData::NotRun && status != CVORNResultData::Aborted) return;
    reportCause(vorn::kCauseStopped, u"the test was stopped before the tester gave its reading");
}

std::optional<CVORNInstrument::Handlers> CVORNTestElement::sessionHandlers()
{
    CVORNInstrument::Handlers handlers;
    // The handlers hold a bare pointer. A counted reference would tie element and session into a
    // cycle, as the element holds the session; keepAlive in RunTest and in the handlers covers the
    // calls instead.
    handlers.GotMtiData = [this](CVORNInstrument::ReplyItems& avData) { mVTI_GotMtiData(avData); };
    handlers.ResultReceived = [this](LONG& ecsCommsState, SHORT iTestNo) { mVTI_ResultReceived(ecsCommsState, iTestNo); };
    return handlers;
}

void CVORNTestElement::mVTI_GotMtiData(CVORNInstrument::ReplyItems& avData)
{
    const ComPtr<CVORNTestElement> keepAlive = selfRef();
    TesterData().StoreTesterData(avData);
    refreshMtiData();
}

void CVORNTestElement::mVTI_ResultReceived(LONG ecsCommsState, SHORT iTestNo)
{
    const ComPtr<CVORNTestElement> keepAlive = selfRef();
    // Tested before the state, so even a finished reading is discarded. Moving the request into
    // m_stopped also keeps the tail of RunTest from ending the session a second time.
    if (m_stopRequested) {
        m_stopRequested = false;
        m_stopped = true;
        endSession();
        return;
    }
    switch (ecsCommsState) {
    case CVORNInstrument::csNoReply:
        // Has to precede dropSession, because the report reads the session's port and last
        // exchange. The prompt comes last, when the session is already let go.
        if (m_session) reportNoReply(*m_session);
        dropSession();
        showCommsError(languageTextOf(kNoTesterKey, {}));
        break;
    case CVORNInstrument::csResultReady:
        recordMeasurement(iTestNo);
        break;
    case CVORNInstrument::csRemoteEntered:
        if (m_session) TesterData().FirmwareVersion(replyText(*m_session, kReadingItem));
        refreshMtiData();
        break;
    case CVORNInstrument::csTestNotSupported:
        if (m_session) reportNotSupported(m_session->LastExchange());
        showCommsError(notSupportedText());
        // Runs once the operator has closed the prompt, which announces this very record.
        RecordNotApplicable();
        break;
    // The result is left alone here and for the error replies below: only the cause is reported,
    // without a prompt.
    case CVORNInstrument::csUnexpectedReply:
        if (m_session) reportWrongReply(m_session->LastExchange());
        break;
    case CVORNInstrument::csErrorReply:
    case CVORNInstrument::csCommandFailed:
        if (m_session) reportErrorReply(m_session->LastExchange());
        break;
    default:
        break;
    }
}

// Example for test 410: 0.25 Ohm from the tester becomes 250 mOhm, and a calibration of 60 mOhm
// leaves 190 mOhm to record and judge.
std::pair<std::optional<double>, std::u16string> CVORNTestElement::reading(LONG testNo, const TesterReading& sent) const
{
    std::optional<double> value = sent.value();
    std::u16string unit = sent.unit();
    // The tester's ohm is recorded in milliohm, the unit in which the tests expect resistances.
    if (unit == kTesterOhm) {
        const std::optional<MeasurementUnit> expected = MeasurementUnit::parse(m_expectedUnits);
        // Expected units that already mean milliohm keep their own spelling; with anything else
        // expected, the unit becomes "mOhm" and judge has to convert it.
        const bool expectsMilliohm = expected && expected->quantity() == MeasurementUnit::Quantity::Resistance &&
                                     expected->exponent() == -3;
        unit = expectsMilliohm ? m_expectedUnits : std::u16string(kMilliohm);
        // An over-range reading has no value to scale, but its unit has changed all the same.
        if (value) *value *= 1000;
    }
    // The lead calibration is in milliohm: taken off a resistance in the unit of the reading.
    if (value && (testNo == kEarthTestLow || testNo == kEarthTestHigh)) {
        // The calibration is brought into the unit of the reading first. If that unit does not
        // convert from milliohm, nothing is taken off.
        if (const std::optional<double> calibration = MeasurementUnit::convert(TesterData().CalibValue(), kMilliohm, unit)) {
            *value -= *calibration;
            // A calibration above the reading gives 0, not a negative resistance: 50 mOhm less 60
            // mOhm is recorded as 0.
            if (*value < 0) *value = 0;
        }
    }
    return std::pair(value, std::move(unit));
}

void CVORNTestElement::recordMeasurement(LONG testNo)
{
    if (!m_session) return;
    const TesterReading sent =
        TesterReading::fromReply(replyText(*m_session, kReadingItem), replyText(*m_session, kFlagItem),
                                 replyText(*m_session, kUnitItem), CVORNInstrument::NoValue);
    // Tested before resultForRecording, so a reply without a reading does not touch the result.
    if (!sent.isReading()) {
        // The result stays as the run began it: not run, no measurement.
        reportCause(vorn::kCauseNoReading, sent.problem());
        return;
    }
    ComPtr<CVORNResultData> result = resultForRecording();
    if (!result) return;
    ComPtr<CVORNMeasurement> measurement = make<CVORNMeasurement>();
    result->SetMeasurement(measurement.get());

    const auto [value, unit] = reading(testNo, sent);
    // An over-range text is no number: the measurement holds no value, only the mark.
    const Variant shown = value ? Variant(*value) : Variant(replyText(*m_session, kReadingItem));
    // The flag text is stored as the tester sent it, while value and unit are the converted ones.
    measurement->AddValue(shown, unit, replyText(*m_session, kFlagItem), CVORNMeasurement::NoLimitKey);
    measurement->SetStatus(judge(value, unit, sent.overRange(), *measurement));
    result->SetStatus(measurement->Status());
    // Built after measurement and status are set, so that the record can reflect both.
    result->BuildServiceRecord(self());

    showResult();
    result->SetMTIID(TesterData().RegisterInstrument(m_setup.get()));
}

LONG CVORNTestElement::judge(std::optional<double> value, const std::u16string& unit, bool overRange,
                             CVORNMeasurement& measurement)
{
    ComPtr<ILimitData> limits;
    ignore_failure(m_base->get_Limits(limits.put()));
    const ComPtr<CVORNLimitData> own = query_class<CVORNLimitData>(limits.get());
    // Limits of another class know only pass or fail, so the not-judged outcome below exists for
    // CVORNLimitData alone.
    if (!own) return measurement.FailsLimits(limits.get(), selectedStandards().get()) ? CVORNResultData::Failed
                                                                                     : CVORNResultData::Passed;
    switch (own->Judge({value, unit, overRange}, selectedStandards().get())) {
    case CVORNLimitData::Verdict::Passed:
        return CVORNResultData::Passed;
    case CVORNLimitData::Verdict::Failed:
        return CVORNResultData::Failed;
    case CVORNLimitData::Verdict::NotJudged:
        break;
    }
    // Names both units so the mismatch can be seen: a reading in uA against a limit in mOhm gives
    // "the reading is in uA, the limit in mOhm: not judged".
    const std::u16string limitUnit = own->LimitUnit();
    reportCause(vorn::kCauseNotJudged, u"the reading is in " + unit +
                                           (limitUnit.empty() ? u", the limit has no unit" : u", the limit in " + limitUnit) +
                                           u": not judged");
    return CVORNResultData::NotRun;
}

void CVORNTestElement::reportCause(HRESULT cause, const std::u16string& description)
{
    element_support::reportCause(element_support::testIdOf(m_base.get()), cause, description, kClassName);
}

void CVORNTestElement::reportNoPort()
{
    reportCause(vorn::kCauseNoPort, u"no serial port is assigned to the tester (" + std::u16string(vorn::kPlugInId) + u")");
    // In its own guide window the operator is told; a sequence's run tells its own way.
    if (m_standalone) showCommsError(languageTextOf(kNoPortKey, {}));
}

void CVORNTestElement::reportNoReply(const CVORNInstrument& session)
{
    const CVORNInstrument::Exchange& exchange = session.LastExchange();
    // Asked first, since a port that never opened could also show too few transmissions. After
    // that, a count below TransmissionsPerCommand means the wait was cut short, and a full count
    // means the tester stayed silent.
    if (!session.PortOpened())
        reportCause(vorn::kCauseNoPort, u"the serial port " + numberText(session.PortNumber()) +
                                            u" assigned to the tester (" + std::u16string(vorn::kPlugInId) +
                                            u") cannot be opened");
    else if (exchange.transmissions < CVORNInstrument::TransmissionsPerCommand)
        reportCause(vorn::kCauseNoReply, u"the serial port closed while waiting for the answer to " + plain_text::quoted(exchange.command));
    else
        reportCause(vorn::kCauseNoReply, u"the tester did not answer " + plain_text::quoted(exchange.command) + u" after " +
                                             numberText(exchange.transmissions) + u" transmissions");
}

void CVORNTestElement::reportNotSupported(const CVORNInstrument::Exchange& exchange)
{
    // The text spells out the code, so it has to change together with kErrmTestNotSupported.
    if (exchange.errorCode == vorn::kErrmTestNotSupported)
        reportCause(vorn::kCauseNotSupported, u"the tester answered ERRM 6002: it cannot measure this test");
    else
        reportCause(vorn::kCauseNotSupported, u"the tester answered ERRM " + numberText(exchange.errorCode) + u" to " +
                                                  plain_text::quoted(exchange.command) + u": it cannot measure this test");
}

void CVORNTestElement::reportWrongReply(const CVORNInstrument::Exchange& exchange)
{
    // The reply echoed another test or lead. If test 410 lead 1 was asked and the echo says 420
    // and 2, the text ends "names test 420 lead 2, not test 410 lead 1"; an echo without a lead
    // leaves that part out.
    if (exchange.foreignEcho) {
        const auto& [testNo, leadCode] = *exchange.foreignEcho;
        reportCause(vorn::kCauseWrongReply, u"the reply " + plain_text::quoted(exchange.reply) + u" names test " + testNo +
                                                (leadCode.empty() ? u"" : u" lead " + leadCode) + u", not test " +
                                                numberText(exchange.testNo) + u" lead " + numberText(exchange.leadCode));
        return;
    }
    reportCause(vorn::kCauseWrongReply, u"the tester answered " + plain_text::quoted(exchange.command) + u" with " +
                                            plain_text::quoted(exchange.reply) + u", not \"" + exchange.expectedReply + u"\"");
}

void CVORNTestElement::reportErrorReply(const CVORNInstrument::Exchange& exchange)
{
    std::u16string description = u"the tester answered " + plain_text::quoted(exchange.command) + u" with ";
    // Code 0 means there is no ERRM number to name, so the reply itself is quoted. A code without
    // a known meaning is given as the bare number.
    if (exchange.errorCode == 0) {
        description += plain_text::quoted(exchange.reply);
    } else {
        description += u"ERRM " + numberText(exchange.errorCode);
        const std::u16string_view meaning = errorMeaning(exchange.errorCode);
        if (!meaning.empty()) description += u": " + std::u16string(meaning);
    }
    reportCause(vorn::kCauseErrorReply, description);
}

void CVORNTestElement::RecordNotApplicable()
{
    ComPtr<CVORNResultData> result = resultForRecording();
    if (!result) return;
    result->SetStatus(CVORNResultData::NotApplicable);
    // Removes a measurement the result may still hold, so that no reading stands beside the
    // not-applicable status.
    result->SetMeasurement(nullptr);
    result->BuildServiceRecord(self());
}

std::u16string CVORNTestElement::notSupportedText() const
{
    ComPtr<IElementInfo> info;
    ignore_failure(m_base->get_Info(info.put()));
    Bstr typeText;
    Bstr parameterText;
    if (info) {
        ignore_failure(info->get_TypeText(typeText.put()));
        ignore_failure(info->get_ParameterText(parameterText.put()));
    }
    // The parameter text goes first, the reverse of measurementDescription, because the message
    // places it at "%%1". Without info both are empty and the message still appears.
    return languageTextOf(kNotSupportedKey, {parameterText.str(), typeText.str()});
}

void CVORNTestElement::showCommsError(const std::u16string& text)
{
    FPretestPrompt prompt;
    prompt.SetMessage(text, kCommsErrorTag);
    // Blocks inside the session's event when called from there, so RunTest does not go on until
    // the prompt is closed.
    prompt.exec();
}
