/*
 * Keeps the outcome of a test element: status, comment, at most one measurement and the service
 * record derived from them, and moves it to and from XML and into the report. BuildServiceRecord
 * asks ServiceRecordValues for the values, which are gathered by CollectValues and, for a maximum
 * or minimum, reduced by ExtremeValue. They travel between these methods as one text with a slash
 * before each value. A sequence takes its values from the service records its children hold at
 * that moment, so later changes in a child do not reach it until its record is built again.
 */
#include "velmoVORN/testdata/CVORNResultData.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Conversions.h"
#include "platform/automation/Errors.h"
#include "platform/automation/Variant.h"
#include "velmoVORN/common/RecordSupport.h"
#include "velmoVORN/common/VORNConstants.h"
#include "velmoVORN/host/HostClasses.h"
#include "velmoVORN/testdata/CVORNMeasurement.h"
#include "velmoVORN/testdata/CVORNTestConfiguration.h"
#include "velmoVORN/testdata/FElementSetup.h"
#include "velmoVORN/testdata/IRecordOwner.h"
#include "velmoVORN/testdata/ReportMarkup.h"

#include <functional>

namespace {

using testdata::MeasurementElement;
using testdata::returnNumber;
using testdata::StatusElement;

constexpr std::u16string_view ResultElement = vorn::kResultItem;
constexpr std::u16string_view MtiAttribute = u"MTI";
constexpr std::u16string_view ServiceRecordElement = u"ServiceRecord";
constexpr std::u16string_view CommentElement = u"Comment";
constexpr std::u16string_view DetailedResultControl = u"velmoVORN.XDetailedResult";

constexpr std::u16string_view ResultCaption = u"312::Result:";
constexpr std::u16string_view ValueCaption = u"231::Value";
constexpr std::u16string_view UnitCaption = u"234::Unit";

// The starting points of the extreme values.
constexpr double LowestStart = -1073741824.0;
constexpr double HighestStart = 1073741824.0;

template <class T>
HRESULT returnObject(T* object, T** pVal)
{
    // The caller receives a reference of its own. A null object is a normal answer, given as null
    // with S_OK, so a result without a measurement or record is not an error.
    if (!pVal) return E_POINTER;
    *pVal = object;
    if (object) object->AddRef();
    return S_OK;
}

// text without the blanks around it.
std::u16string_view trimmed(std::u16string_view text)
{
    // Only the space character is cut off. In "  /3 " the first other character is at 2 and the
    // last at 3, which gives the two characters "/3".
    const std::size_t first = text.find_first_not_of(u' ');
    if (first == std::u16string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(u' ');
    return text.substr(first, last - first + 1);
}

// The value filter of element's configuration; 0 when it has no plug-in configuration.
LONG valueFilterOf(ITestElement* element)
{
    ComPtr<IConfigData> config;
    if (element) ignore_failure(element->get_Configuration(config.put()));
    // query_class looks for the plug-in's own class behind the interface. A configuration of
    // another class counts as unset, which ServiceRecordValues treats like the maximum filter.
    ComPtr<CVORNTestConfiguration> ours = query_class<CVORNTestConfiguration>(config.get());
    return ours ? ours->ValueFilter() : CVORNTestConfiguration::FilterUnset;
}

ComPtr<IResultData> resultOf(ITestElement* element)
{
    ComPtr<IResultData> result;
    if (element) ignore_failure(element->get_Result(result.put()));
    return result;
}

bool isSequence(ITestElement* element)
{
    // An element that does not answer IRecordOwner counts as no sequence, even if it is a
    // container.
    ComPtr<IRecordOwner> owner = com_ref(element).as<IRecordOwner>();
    return owner && owner->ownerIsSequence();
}

// Calls visit for each child of a container element, in the container's order; nothing for an
// element that is no container.
void forEachChild(ITestElement* element, const std::function<void(ITestElement*)>& visit)
{
    ComPtr<ITestContainer> container = com_ref(element).as<ITestContainer>();
    if (!container) return;
    LONG count = 0;
    ignore_failure(container->get_Count(&count));
    // The container numbers its children from 1. A child that cannot be fetched is left out and
    // the walk goes on.
    for (LONG index = 1; index <= count; ++index) {
        ComPtr<ITestElement> child;
        ignore_failure(container->get_item(index, child.put()));
        if (child) visit(child.get());
    }
}

// The trimmed value text of a child's service record; "" when it has none.
std::u16string serviceRecordText(ITestElement* child)
{
    ComPtr<IResultData> result = resultOf(child);
    ComPtr<IServiceRecord> record;
    if (result) ignore_failure(result->get_ServiceRecord(record.put()));
    Bstr text;
    if (record) ignore_failure(record->get_Text(text.put()));
    // The view points into text, which ends with this function, so the characters are copied
    // before returning.
    return std::u16string(trimmed(text.view()));
}

} // namespace

std::u16string_view CVORNResultData::statusLetter(LONG status) noexcept
{
    switch (status) {
    case Passed: return u"P";
    case Failed: return u"F";
    case NotApplicable: return u"NA";
    // A status without a letter, such as not run or aborted, gives an empty text.
    default: return u"";
    }
}

HRESULT CVORNResultData::get_Comment(BSTR* pVal)
{
    return guarded([&] { return testdata::returnText(m_comment, pVal); });
}

HRESULT CVORNResultData::put_Comment(BSTR* sComment)
{
    // A null pointer clears the comment.
    return guarded([&] { m_comment = sComment ? Bstr(*sComment).str() : std::u16string(); });
}

HRESULT CVORNResultData::get_HasDialog(VARIANT_BOOL* pVal)
{
    return guarded([&]() -> HRESULT {
        // The dialog is offered only when there is a comment, whatever the status or measurement.
        if (!pVal) return E_POINTER;
        *pVal = m_comment.empty() ? VARIANT_FALSE : VARIANT_TRUE;
        return S_OK;
    });
}

HRESULT CVORNResultData::get_Status(LONG* pVal)
{
    return guarded([&] { return returnNumber(m_status, pVal); });
}

HRESULT CVORNResultData::get_Measurement(VARIANT, IMeasurement** pVal)
{
    // The requested index is not looked at: there is one measurement at most, and it is returned
    // for any index.
    return guarded([&] { return returnObject(m_measurement.get(), pVal); });
}

HRESULT CVORNResultData::get_MeasurementCount(LONG* pVal)
{
    return guarded([&] { return returnNumber(m_measurement ? 1 : 0, pVal); });
}

HRESULT CVORNResultData::get_ServiceRecord(IServiceRecord** pVal)
{
    return guarded([&] { return returnObject(m_serviceRecord.get(), pVal); });
}

HRESULT CVORNResultData::get_MTIID(LONG* pVal)
{
    return guarded([&] { return returnNumber(m_mtiId, pVal); });
}

HRESULT CVORNResultData::CreateDialog(IDialog** pVal)
{
    return guarded([&]() -> HRESULT {
        if (!pVal) return E_POINTER;
        *pVal = nullptr;
        ComPtr<FElementSetup> dialog = make<FElementSetup>();
        // Any failure ends the operation with no dialog.
        if (!dialog->CreateSetupCtrl(DetailedResultControl)) return S_OK;
        Variant self(static_cast<IDispatch*>(interface<IResultData>()));
        if (FAILED(dialog->Initialize(*self.get()))) return S_OK;
        // The dialog is handed out only after both its control and its start-up have succeeded.
        // Otherwise the caller sees S_OK with a null pointer.
        return returnObject<IDialog>(dialog->interface<IDialog>(), pVal);
    });
}

HRESULT CVORNResultData::Load(IXmlElement* ixeIn, ILog* iprLog)
{
    return guarded([&] {
        if (!ixeIn) return;
        Bstr mti;
        ignore_failure(ixeIn->get_Attribute(Bstr(MtiAttribute).get(), mti.put()));
        // A missing attribute keeps the earlier number, and so does one that cannot be rounded to
        // 32 bits.
        if (!mti.empty()) {
            std::int32_t id = 0;
            if (SUCCEEDED(automation::roundToInt32(automation::leadingNumber(mti.view()), id))) m_mtiId = id;
        }
        ComPtr<IXmlTools> tools = testdata::createHostObject<IXmlTools>(CLSID_XmlTools);
        // Each child is recognised by its name, in any order, and a part without an element keeps
        // its earlier content. When an element occurs twice, the later one wins.
        testdata::forEachChildElement(ixeIn, [&](std::u16string_view name, IXmlElement* child) {
            if (name == StatusElement) {
                Bstr ignoredText;
                if (tools) ignore_failure(tools->ReadStatus(child, &m_status, ignoredText.put()));
            } else if (name == CommentElement) {
                Bstr text;
                ignore_failure(child->get_Text(text.put()));
                m_comment = text.str();
            } else if (name == ServiceRecordElement) {
                m_serviceRecord = testdata::createHostObject<IServiceRecord>(CLSID_ServiceRecord);
                if (m_serviceRecord) ignore_failure(m_serviceRecord->Load(child, iprLog));
            } else if (name == MeasurementElement) {
                // The measurement is made as the plug-in's own class, because PrintReport can get
                // a report line from no other.
                ComPtr<CVORNMeasurement> measurement = make<CVORNMeasurement>();
                ignore_failure(measurement->Load(child, iprLog));
                m_measurement = ComPtr<IMeasurement>(measurement->interface<IMeasurement>());
            }
        });
    });
}

HRESULT CVORNResultData::Save(IXmlDocument* ixdOwner, IXmlElement** pVal)
{
    return guarded([&]() -> HRESULT {
        if (!pVal) return E_POINTER;
        *pVal = nullptr;
        if (!ixdOwner) return S_OK;
        // From here on a part that cannot be written is skipped and the others are still stored.
        // Only a missing result element ends the save, with S_OK and null.
        ComPtr<IXmlElement> element;
        ignore_failure(ixdOwner->CreateElement(Bstr(ResultElement).get(), element.put()));
        if (!element) return S_OK;

        // Zero and negative numbers are not stored; a fresh object that loads such an element
        // simply keeps its initial number.
        if (m_mtiId > 0) {
            ComPtr<IUtilities> utilities = testdata::createHostObject<IUtilities>(CLSID_Utilities);
            Bstr id;
            if (utilities) ignore_failure(utilities->ValueToText(*Variant(static_cast<std::int32_t>(m_mtiId)).get(), id.put()));
            if (!id.isNull()) ignore_failure(element->put_Attribute(Bstr(MtiAttribute).get(), id.get()));
        }
        ComPtr<IXmlTools> tools = testdata::createHostObject<IXmlTools>(CLSID_XmlTools);
        ComPtr<IXmlElement> status;
        if (tools) ignore_failure(tools->WriteStatus(ixdOwner, m_status, Bstr(u"").get(), status.put()));
        if (status) ignore_failure(testdata::appendChild(element.get(), status.get()));
        ComPtr<IXmlElement> record;
        if (m_serviceRecord) ignore_failure(m_serviceRecord->Save(ixdOwner, record.put()));
        if (record) ignore_failure(testdata::appendChild(element.get(), record.get()));
        if (!m_comment.empty())
            ignore_failure(element->AddTextChild(Bstr(CommentElement).get(), Bstr(m_comment).get()));
        ComPtr<IXmlElement> measurement;
        if (m_measurement) ignore_failure(m_measurement->Save(ixdOwner, measurement.put()));
        if (measurement) ignore_failure(testdata::appendChild(element.get(), measurement.get()));
        *pVal = element.detach();
        return S_OK;
    });
}

HRESULT CVORNResultData::PrintReport(IReport* iarReport, ITestSetup*)
{
    return guarded([&] {
        ReportMarkup table(iarReport);
        const std::u16string header = ReportMarkup::headerLine({testdata::languageText(ResultCaption),
                                                                testdata::languageText(ValueCaption),
                                                                testdata::languageText(UnitCaption)});
        // No measurement, or one of another class, leads to an empty row text beside the header.
        ComPtr<CVORNMeasurement> measurement = query_class<CVORNMeasurement>(m_measurement.get());
        const std::u16string row = measurement ? measurement->ReportLine(iarReport) : std::u16string();
        table.print(header, row);
    });
}

void CVORNResultData::BuildServiceRecord(ITestElement* element)
{
    m_serviceRecord = testdata::createHostObject<IServiceRecord>(CLSID_ServiceRecord);
    ComPtr<IElementFilter> filter;
    if (element) ignore_failure(element->get_Filter(filter.put()));
    // A result that was not run or was aborted has no service record, and an older one is dropped,
    // so get_ServiceRecord returns null.
    if (m_status == NotRun || m_status == Aborted) m_serviceRecord = nullptr;
    if (!m_serviceRecord) return;
    const std::u16string values = ServiceRecordValues(element);
    // The record is put together from the element's filter, the status letter and the values, for
    // example "P" with "/7".
    ignore_failure(m_serviceRecord->SetRecord(filter.get(), Bstr(statusLetter(m_status)).get(), Bstr(values).get()));
}

void CVORNResultData::ResetResults(ITestElement* element, LONG status)
{
    m_measurement = nullptr;
    m_status = status;
    // The status and the cleared measurement have to be in place first, because the record is
    // built from them.
    BuildServiceRecord(element);
    forEachChild(element, [status](ITestElement* child) {
        ComPtr<IResultData> result = resultOf(child);
        // The call repeats itself for the children of each child, so the whole tree below is
        // reset. A child whose result is of another class is left alone, along with everything
        // beneath it.
        if (ComPtr<CVORNResultData> ours = query_class<CVORNResultData>(result.get())) ours->ResetResults(child, status);
    });
}

std::u16string CVORNResultData::ServiceRecordValues(ITestElement* element) const
{
    const LONG code = valueFilterOf(element);
    LONG resultStatus = NotRun;
    // The status is asked of the element's result and not taken from m_status. Without an element
    // it stays at not run, which does not stop the values from being gathered.
    if (ComPtr<IResultData> result = resultOf(element)) ignore_failure(result->get_Status(&resultStatus));
    if (resultStatus == NotApplicable) return {};
    switch (code) {
    // An unset filter behaves like the maximum filter, while an unknown code gives no values.
    case CVORNTestConfiguration::FilterUnset: return ExtremeValue(Extreme::Maximum, element);
    case CVORNTestConfiguration::AllValues: return CollectValues(element);
    case CVORNTestConfiguration::MaximumValue: return ExtremeValue(Extreme::Maximum, element);
    case CVORNTestConfiguration::MinimumValue: return ExtremeValue(Extreme::Minimum, element);
    default: return {};
    }
}

std::u16string CVORNResultData::CollectValues(ITestElement* element) const
{
    if (isSequence(element)) {
        std::u16string values;
        // Each child adds a slash even when its text is empty, so the number of pieces matches the
        // number of children: texts 3, nothing and 5 become "/3//5". A sequence without children
        // gives an empty text.
        forEachChild(element, [&](ITestElement* child) { values += u"/" + serviceRecordText(child); });
        return values;
    }
    if (!m_measurement) return {};
    Variant value;
    ignore_failure(m_measurement->get_value(value.put()));
    double number = 0;
    ignore_failure(testdata::numberOf(value, number));
    // A single test has the same form as a sequence with one child, so ExtremeValue can treat both
    // alike.
    return u"/" + automation::toUtf16(automation::invariantNumberSigned(testdata::finiteValue(number)));
}

std::u16string CVORNResultData::ExtremeValue(Extreme which, ITestElement* element) const
{
    const std::u16string values = CollectValues(element);
    // A lone slash comes from a single child without a value. It is answered with no value here,
    // as the loop below would read it as 0.
    if (values.empty() || values == u"/") return {};
    // For "/3/7/5" the first slash is cut off and the pieces 3, 7 and 5 are compared in turn. The
    // maximum goes from the starting point to 3 and then 7, giving "/7"; the minimum stays at 3,
    // giving "/3". For "/2//9" the minimum is "/0", because of the empty piece.
    double best = which == Extreme::Maximum ? LowestStart : HighestStart;
    // Every piece between the slashes is one value, the last one too; an empty piece is 0.
    std::u16string_view rest = std::u16string_view(values).substr(1);
    for (;;) {
        const std::size_t slash = rest.find(u'/');
        // When no slash is left, slash is npos and substr takes all the rest, so the last value is
        // compared before the loop ends.
        const double value = automation::leadingNumber(rest.substr(0, slash));
        if (which == Extreme::Maximum ? value >= best : value <= best) best = value;
        if (slash == std::u16string_view::npos) break;
        rest = rest.substr(slash + 1);
    }
    // The slash is put back in front, so the result has the same form as the list from
    // CollectValues.
    return u"/" + automation::toUtf16(automation::invariantNumber(testdata::finiteValue(best)));
}
