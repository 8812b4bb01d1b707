/*
 * Holds the outcome of one inspection and turns it into XML and back. The status and the answers
 * are set together by the element after a performance, or read together by Load, and neither is
 * worked out from the other here. An answer's index is its item's place in the checklist, and this
 * link must survive storing, so Save writes the place as a number from 1 and Load puts the answer
 * back there. Whatever the host asks about measurements, dialogs or service records gets an empty
 * or refusing reply.
 */
#include "workbench/inspection/InspectionResult.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Conversions.h"
#include "platform/automation/Errors.h"
#include "workbench/framework/FrameworkXml.h"

namespace workbench {

namespace {

constexpr std::u16string_view kResultName = u"ResultItem";
constexpr std::u16string_view kStatusName = u"Status";
constexpr std::u16string_view kAnswerName = u"Answer";

QString qtext(const std::u16string& text) { return QString::fromStdU16String(text); }

// Accepts whole decimal numbers from 1 up: "2" gives 2, while "0", "-1", "2x" and an empty text
// give nothing. The lower limit matters because Load subtracts 1 to get an index.
std::optional<int> itemNumber(const std::u16string& text)
{
    bool number = false;
    const int value = qtext(text).toInt(&number, 10);
    if (!number || value < 1) return std::nullopt;
    return value;
}

} // namespace

HRESULT STDMETHODCALLTYPE InspectionResult::get_Comment(BSTR* pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    return guarded([&] { *pVal = Bstr(m_comment).detach(); });
}

// A null pointer clears the comment; otherwise the text is copied and the caller keeps its own
// string.
HRESULT STDMETHODCALLTYPE InspectionResult::put_Comment(BSTR* sComment)
{
    return guarded([&] { m_comment = sComment ? Bstr(*sComment).str() : std::u16string(); });
}

HRESULT STDMETHODCALLTYPE InspectionResult::get_HasDialog(VARIANT_BOOL* pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = VARIANT_FALSE;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE InspectionResult::get_Status(LONG* pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = contractValue(m_status);
    return S_OK;
}

// With a measurement count of 0 no key can fit, so each one is reported as a bad index.
HRESULT STDMETHODCALLTYPE InspectionResult::get_Measurement(VARIANT, IMeasurement** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    return DISP_E_BADINDEX;
}

HRESULT STDMETHODCALLTYPE InspectionResult::get_MeasurementCount(LONG* pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = 0;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE InspectionResult::get_ServiceRecord(IServiceRecord** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE InspectionResult::get_MTIID(LONG* pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = 0;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE InspectionResult::CreateDialog(IDialog** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE InspectionResult::Load(IXmlElement* ixeIn, ILog* iprLog)
{
    if (!ixeIn) return E_POINTER;
    return guarded([&] {
        // Both are reset first, so loading into a used object does not mix old answers with new
        // ones, and a missing or unusable status ends as NotRun.
        m_status = ResultStatus::NotRun;
        m_answers.clear();
        for (const ComPtr<IXmlElement>& child : fwxml::childElements(ixeIn)) {
            const std::u16string name = fwxml::nameOf(child.get());
            if (name == kStatusName) {
                Bstr text;
                LONG status = 0;
                // The text must give a number that, once rounded, lies from NotRun to Aborted;
                // this check has to come before the cast to ResultStatus. A bad status is logged
                // and the answers are still read.
                if (SUCCEEDED(child->get_Text(text.put())) &&
                    SUCCEEDED(automation::roundToInt32(automation::leadingNumber(text.str()), status)) &&
                    status >= contractValue(ResultStatus::NotRun) && status <= contractValue(ResultStatus::Aborted))
                    m_status = static_cast<ResultStatus>(status);
                else
                    fwxml::logProblem(iprLog, u"the inspection's stored status \"" + text.str() + u"\" is not one");
                continue;
            }
            if (name != kAnswerName) continue;
            const std::u16string item = fwxml::attribute(child.get(), u"Item").value_or(std::u16string());
            const std::u16string value = fwxml::attribute(child.get(), u"Value").value_or(std::u16string());
            const std::optional<int> number = itemNumber(item);
            const std::optional<CheckAnswer> answer = Checklist::answerNamed(qtext(value));
            // Both parts are needed: without a number the answer has no place, and without a known
            // word it has no meaning. The remark is dropped along with it.
            if (!number || !answer) {
                fwxml::logProblem(iprLog, u"the inspection's answer \"" + value + u"\" to item \"" + item +
                                              u"\" was passed over");
                continue;
            }
            if (m_answers.size() < static_cast<std::size_t>(*number)) m_answers.resize(static_cast<std::size_t>(*number));
            // Item 3 is kept at index 2. Places that no answer names stay at None, so a lone
            // answer to item 3 gives three entries with the first two unanswered. Answers may come
            // in any order, and a repeated item overwrites the earlier one.
            CheckItem& kept = m_answers[static_cast<std::size_t>(*number - 1)];
            kept.answer = *answer;
            kept.remark = qtext(fwxml::attribute(child.get(), u"Remark").value_or(std::u16string()));
        }
    });
}

HRESULT STDMETHODCALLTYPE InspectionResult::Save(IXmlDocument* ixdOwner, IXmlElement** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    return guarded([&] {
        const ComPtr<IXmlElement> stored = fwxml::createElement(ixdOwner, kResultName);
        THROW_IF_FAILED(stored->AddTextChild(Bstr(kStatusName).get(),
                                             Bstr(automation::toUtf16(std::to_string(contractValue(m_status)))).get()));
        for (std::size_t index = 0; index < m_answers.size(); ++index) {
            const CheckItem& item = m_answers[index];
            // Skipping does not shift the numbers, as they come from the index: passed, none,
            // failed is written as items 1 and 3. The remark of an unanswered item is left out
            // with it.
            if (item.answer == CheckAnswer::None) continue;
            const ComPtr<IXmlElement> answer = fwxml::createElement(ixdOwner, kAnswerName);
            fwxml::setAttribute(answer.get(), u"Item", automation::toUtf16(std::to_string(index + 1)));
            fwxml::setAttribute(answer.get(), u"Value", Checklist::word(item.answer).toStdU16String());
            fwxml::setAttribute(answer.get(), u"Remark", item.remark.toStdU16String());
            fwxml::appendChild(stored.get(), answer.get());
        }
        *pVal = ComPtr<IXmlElement>(stored).detach();
    });
}

HRESULT STDMETHODCALLTYPE InspectionResult::PrintReport(IReport*, ITestSetup*)
{
    // The element prints its items with their answers (InspectionElement::PrintReport).
    return S_OK;
}

} // namespace workbench
