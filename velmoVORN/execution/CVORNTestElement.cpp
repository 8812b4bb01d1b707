/*
 * Runs one VORN test through a tester session and turns the reply into a judged result; most other
 * host calls go on to the base element. RunTest works out a lead code and calls the session, which
 * answers through the handlers made in sessionHandlers. These read the reply items from m_session
 * and fill the shared tester data, record a measurement or show a prompt. A handler may drop
 * m_session, so it is tested before it is read. m_stopRequested carries a stop to the next result
 * event, where it outranks every reply state.
 */
#include "velmoVORN/execution/CVORNTestElement.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Conversions.h"
#include "platform/automation/Errors.h"
#include "platform/automation/SafeArray.h"
#include "velmoVORN/execution/ElementSupport.h"
#include "velmoVORN/execution/FPretestPrompt.h"
#include "velmoVORN/host/HostClasses.h"
#include "velmoVORN/instrument/CVORNData.h"
#include "velmoVORN/testdata/CVORNLimitData.h"
#include "velmoVORN/testdata/CVORNMeasurement.h"
#include "velmoVORN/testdata/CVORNResultData.h"
#include "velmoVORN/testdata/CVORNTestConfiguration.h"
#include "velmoVORN/testdata/RecordSupport.h"

#include <initializer_list>
#include <utility>

namespace {

// The key of the element's single measurement.
constexpr std::u16string_view MeasurementKey = u"::";

// The lead code of all leads, and of the tests that take no lead of their own but all.
constexpr std::int16_t kAllLeadsCode = 99;

// The reply items of the session that a test reads: the reading (on "irem" the firmware version),
// the flag text and the unit.
constexpr std::int16_t kReadingItem = 2;
constexpr std::int16_t kFlagItem = 3;
constexpr std::int16_t kUnitItem = 4;

constexpr bool inRange(LONG value, LONG first, LONG last) { return value >= first && value <= last; }

// A text item is returned as it stands and another type is converted first. An item that cannot be
// converted gives "", so callers cannot tell it from an empty reply.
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
    Variant argumentList;
    if (arguments.size() > 0) {
        SafeArray list(VT_VARIANT, static_cast<ULONG>(arguments.size()));
        LONG index = 0;
        // The order of the list decides the placeholder: index 0 fills "%%1" and index 1 fills
        // "%%2". With no arguments the service is given an empty variant instead of an array.
        for (const std::u16string& argument : arguments) ignore_failure(list.put({index++}, Variant(argument)));
        argumentList = Variant::fromArray(list.detach());
    }
    Bstr text;
    ignore_failure(language->GetText(Bstr(testdata::LanguageSection).get(), Bstr(key).get(), argumentList.get(),
                                     text.put()));
    return text.str();
}

} // namespace

// The records' owner links are uncounted pointers to this element, so the base is released here,
// while the members of CVORNElement still exist.
CVORNTestElement::~CVORNTestElement()
{
    releaseBase();
}

HRESULT CVORNTestElement::Create(ComPtr<CVORNTestElement>& out) noexcept
{
    out.reset();
    return guarded([&] { out = make<CVORNTestElement>(); });
}

// ITestElement: the element's own work.

HRESULT CVORNTestElement::Initialize(BSTR* sPlugInID, LONG lTestID, LONG lID)
{
    // The base goes first because fixUpLeads reads the test identifier back from it.
    RETURN_IF_FAILED(m_base->Initialize(sPlugInID, lTestID, lID));
    linkLimits(owner());
    fixUpLeads();
    return S_OK;
}

// Adds option bits and leaves those already set. Test 1110 gets the Lead1 bit, from which leadCode
// later answers 1; test 910 gets AllLeads, which gives 99 unless a single lead is selected too.
// The two ranges do not overlap, so one call adds at most one of the bits.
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
    // The caller gets S_OK with a null element here, so success alone does not prove that there is
    // a clone.
    if (FAILED(Create(clone))) return S_OK;

    ComPtr<ITestElementBase> clonedBase;
    // Create has already given the clone a base of its own; it is replaced only when the copy
    // succeeds. finishClone comes afterwards, so that it works on the base the clone keeps.
    if (SUCCEEDED(m_base->Clone(clonedBase.put()))) clone->SetBase(std::move(clonedBase));
    finishClone(*clone);

    return ComPtr<ITestElement>(clone->self()).copy_to(pVal);
}

HRESULT CVORNTestElement::Load(IXmlElement* ixeIn, ILog* iprLog)
{
    return guarded([&] {
        // The fresh result has to be in place before the base loads, so that the base already
        // holds one of the plug-in's own class while it reads the item.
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
    // An element without a filter counts as not printable. The host gets S_OK whether the report
    // was printed, skipped or failed.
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
    // Emptied before anything can fail, so that the caller may clear the variant after an error as
    // well.
    VariantInit(pVal);
    return guarded([&] {
        // The numbers are pairs of count and lower bound: one row from 0 and two columns from 0.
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
    // Without a type text the parameter text stands alone, with no leading space.
    if (typeText.empty()) return parameterText.str();
    return typeText.str() + u" " + parameterText.str();
}


// Gives 0 when the base holds no configuration of the plug-in's own class; leadCode then decides
// by test type alone.
LONG CVORNTestElement::options() const noexcept
{
    ComPtr<CVORNTestConfiguration> configuration = ConfigurationData();
    return configuration ? configuration->Options() : 0;
}

std::int16_t CVORNTestElement::leadCode(LONG options, LONG testId) noexcept
{
    // The lowest selected lead wins.
    LONG bit = CVORNTestConfiguration::Lead1;
    // Lead number and bit advance together, which needs Lead1 to Lead10 to be consecutive rising
    // bits. With the second and fourth of them set, the loop stops at 2.
    for (std::int16_t lead = 1; bit <= CVORNTestConfiguration::Lead10; ++lead, bit <<= 1)
        if (options & bit) return lead;
    // Reached only when no single lead is selected, so a single lead outranks AllLeads. With no
    // bit set at all, test 1220 gives 9999, test 1210 gives 99 and test 410 gives 999.
    if (options & CVORNTestConfiguration::AllLeads) return kAllLeadsCode;
    if (testId == 1220) return 9999;
    if (testId == 1210 || testId == 1230 || testId == 1240) return kAllLeadsCode;
    return 999;
}

// IVORNTest: the run.

HRESULT CVORNTestElement::RunTest()
{
    // A handler or host call during the run may release the last outside reference; this one keeps
    // the members valid until the end.
    const ComPtr<CVORNTestElement> keepAlive = selfRef();
    return guarded([&] {
        // A refused run leaves at once: no port is opened, elementDone is not called and the host
        // still gets S_OK.
        if (!beginRun()) return;

        const LONG testId = element_support::testIdOf(m_base.get());
        const auto testNo = static_cast<std::int16_t>(testId);
        const std::int16_t lead = leadCode(options(), testId);
        // Port number 0 means that no port is open yet. If opening does not yield a positive
        // number, the session is dropped below and no test is sent.
        if (m_session && m_session->PortNumber() == 0) m_session->OpenPort();
        if (m_session && m_session->PortNumber() > 0) {
            // The replies are handled inside, by the session's events; a handler may drop the
            // session, so it is held here for the length of the call.
            const ComPtr<CVORNInstrument> session = m_session;
            session->RunTest(testNo, lead);
        } else {
            dropSession();
        }

        // Reached with or without a usable session, so the end of the element is reported in both
        // cases.
        elementDone();
        if (m_standalone) endSession();
    });
}

HRESULT CVORNTestElement::StopTest()
{
    // Only sets the flag and does not interrupt a call in progress; mVTI_ResultReceived acts on
    // it.
    m_stopRequested = true;
    return S_OK;
}

std::optional<CVORNInstrument::Handlers> CVORNTestElement::sessionHandlers()
{
    CVORNInstrument::Handlers handlers;
    // The handlers capture a plain pointer, so they must not be called once the element is gone.
    // The state arrives by reference but is passed on by value, so the session's own variable
    // stays unchanged.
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
    // Tested before the state, so a stopped test records nothing and shows no prompt, even when
    // the tester did not reply. Clearing the flag keeps the stop from discarding a later reply
    // too.
    if (m_stopRequested) {
        m_stopRequested = false;
        endSession();
        return;
    }
    switch (ecsCommsState) {
    case CVORNInstrument::csNoReply:
        // Dropped before the prompt, whose modal loop goes on handling events until the user
        // closes it.
        dropSession();
        showCommsError(languageTextOf(NoTesterKey, {}));
        break;
    case CVORNInstrument::csResultReady:
        recordMeasurement(iTestNo);
        break;
    case CVORNInstrument::csRemoteEntered:
        if (m_session) TesterData().FirmwareVersion(replyText(*m_session, kReadingItem));
        refreshMtiData();
        break;
    case CVORNInstrument::csTestNotSupported:
        showCommsError(notSupportedText());
        RecordNotApplicable();
        break;
    default:
        break;
    }
}

std::pair<double, std::u16string> CVORNTestElement::reading(LONG testNo) const
{
    // A number beyond the range of a double stays at the largest finite one (AddValue).
    double value = automation::leadingNumber(replyText(*m_session, kReadingItem));
    std::u16string unit = replyText(*m_session, kUnitItem);
    if (unit == TesterOhm) {
        unit = m_expectedUnits;
        value *= 1000;
    }
    if (testNo == EarthTestLow || testNo == EarthTestHigh) {
        value -= TesterData().CalibValue();
        if (value < 0) value = 0;
    }
    return {value, std::move(unit)};
}

void CVORNTestElement::recordMeasurement(LONG testNo)
{
    ComPtr<CVORNResultData> result = resultForRecording();
    // Without a result or a session nothing is recorded; reading relies on this check.
    if (!result || !m_session) return;
    ComPtr<CVORNMeasurement> measurement = make<CVORNMeasurement>();
    result->SetMeasurement(measurement.get());

    const auto [value, unit] = reading(testNo);
    measurement->AddValue(Variant(value), unit, replyText(*m_session, kFlagItem), CVORNMeasurement::NoLimitKey);
    ComPtr<ILimitData> limits;
    ignore_failure(m_base->get_Limits(limits.put()));
    // The value has to be added before it is judged. The result then takes over the status, and
    // the service record is built after that so that it can include it.
    const bool failed = measurement->FailsLimits(limits.get(), selectedStandards().get());
    measurement->SetStatus(failed ? CVORNResultData::Failed : CVORNResultData::Passed);
    result->SetStatus(measurement->Status());
    result->BuildServiceRecord(self());

    showResult();
    result->SetMTIID(TesterData().RegisterInstrument(m_setup.get()));
}

void CVORNTestElement::RecordNotApplicable()
{
    ComPtr<CVORNResultData> result = resultForRecording();
    if (!result) return;
    result->SetStatus(CVORNResultData::NotApplicable);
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
    // The parameter text comes before the type text here, the reverse of measurementDescription.
    return languageTextOf(NotSupportedKey, {parameterText.str(), typeText.str()});
}

// Blocks until the prompt is closed. When the language service gave no text, the prompt still
// appears, with an empty message.
void CVORNTestElement::showCommsError(const std::u16string& text)
{
    FPretestPrompt prompt;
    prompt.SetMessage(text, CommsErrorTag);
    prompt.exec();
}
