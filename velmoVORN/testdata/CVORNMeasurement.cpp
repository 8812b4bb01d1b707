/*
 * Holds a single reading, adds further readings to it and carries it to and from XML. AddValue and
 * Load both leave a finite number or an empty value in m_value; Save writes it back as text
 * through valueText, while ReportLine shows it in another form. FailsLimits does no comparing
 * itself: it hands this object to the limit data, which reads the value, unit, flags and key back
 * through the getters.
 */
#include "velmoVORN/testdata/CVORNMeasurement.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Conversions.h"
#include "platform/automation/Errors.h"
#include "velmoVORN/common/RecordSupport.h"
#include "velmoVORN/host/HostClasses.h"
#include "velmoVORN/testdata/ReportMarkup.h"
#include "velmoVORN/testdata/ValueText.h"

namespace {

using testdata::MeasurementElement;
using testdata::returnNumber;
using testdata::StatusElement;

constexpr std::u16string_view FlagsAttribute = u"Flags";
constexpr std::u16string_view DescriptionElement = u"Description";
constexpr std::u16string_view ValueElement = u"Value";
constexpr std::u16string_view UnitElement = u"Unit";

constexpr std::u16string_view MeasurementKey = u"::";
constexpr LONG MeasurementValueType = 2;
constexpr std::u16string_view MeasurementValueFormat = u"0";

HRESULT returnVariant(const Variant& value, VARIANT* pVal)
{
    if (!pVal) return E_POINTER;
    return value.copyTo(pVal);
}

std::u16string variantText(const Variant& value)
{
    std::u16string text;
    // A failed conversion is not reported; Load takes an empty text to mean that there is no
    // value.
    ignore_failure(automation::variantToText(*value.get(), text));
    return text;
}

} // namespace

HRESULT CVORNMeasurement::get_Description(BSTR* pVal)
{
    return guarded([&] { return testdata::returnText(m_description, pVal); });
}

HRESULT CVORNMeasurement::get_Key(BSTR* pVal)
{
    return guarded([&] { return testdata::returnText(MeasurementKey, pVal); });
}

HRESULT CVORNMeasurement::get_LimitKey(BSTR* pVal)
{
    return guarded([&] { return testdata::returnText(m_limitKey, pVal); });
}

HRESULT CVORNMeasurement::get_Status(LONG* pVal)
{
    return guarded([&] { return returnNumber(m_status, pVal); });
}

HRESULT CVORNMeasurement::get_Unit(BSTR* pVal)
{
    return guarded([&] { return testdata::returnText(m_unit, pVal); });
}

HRESULT CVORNMeasurement::get_value(VARIANT* pVal)
{
    return guarded([&] { return returnVariant(m_value, pVal); });
}

HRESULT CVORNMeasurement::get_PresetValue(VARIANT* pVal)
{
    // No preset is kept, so the caller receives an empty variant.
    return guarded([&] { return returnVariant(Variant(), pVal); });
}

HRESULT CVORNMeasurement::get_ValueType(LONG* pVal)
{
    return guarded([&] { return returnNumber(MeasurementValueType, pVal); });
}

HRESULT CVORNMeasurement::get_ValueFormat(BSTR* pVal)
{
    return guarded([&] { return testdata::returnText(MeasurementValueFormat, pVal); });
}

HRESULT CVORNMeasurement::get_Flags(BSTR* pVal)
{
    return guarded([&] { return testdata::returnText(m_flags, pVal); });
}

HRESULT CVORNMeasurement::get_ToolTipText(BSTR* pVal)
{
    return guarded([&] { return testdata::returnText(u"", pVal); });
}

// Fields whose child element is absent keep what they held, whereas the flags are replaced on each
// load. A null element changes nothing.
HRESULT CVORNMeasurement::Load(IXmlElement* ixeIn, ILog*)
{
    return guarded([&] {
        if (!ixeIn) return;
        Bstr flags;
        ignore_failure(ixeIn->get_Attribute(Bstr(FlagsAttribute).get(), flags.put()));
        m_flags = flags.str();
        ComPtr<IXmlTools> tools = testdata::createHostObject<IXmlTools>(CLSID_XmlTools);
        // The children are told apart by name, so their order in the document does not matter.
        testdata::forEachChildElement(ixeIn, [&](std::u16string_view name, IXmlElement* child) {
            if (name == DescriptionElement) {
                Bstr text;
                ignore_failure(child->get_Text(text.put()));
                m_description = text.str();
            } else if (name == ValueElement) {
                // A value that cannot be read stays as it was before it is made a number.
                Variant read = m_value;
                if (tools) ignore_failure(tools->ReadValue(child, read.get()));
                // Whatever the stored form, the value is the leading number of its text; a value
                // stored empty (a sequence's, a test's without a reading) stays empty, never 0.
                const std::u16string text = variantText(read);
                m_value = text.empty() ? Variant() : Variant(testdata::finiteValue(automation::leadingNumber(text)));
            } else if (name == UnitElement) {
                Bstr text;
                ignore_failure(child->get_Text(text.put()));
                m_unit = text.str();
            } else if (name == StatusElement) {
                Bstr ignoredText;
                // The status goes straight into m_status; the text that comes with it is dropped.
                // Without the host's XML tools the status stays as it was.
                if (tools) ignore_failure(tools->ReadStatus(child, &m_status, ignoredText.put()));
            }
        });
    });
}

// Hands the element out only after every step has succeeded, so a failure midway leaves the caller
// with null and an error code. CVORNResultData::Save ignores that error and stores the result
// without its measurement.
HRESULT CVORNMeasurement::Save(IXmlDocument* ixdOwner, IXmlElement** pVal)
{
    return guarded([&]() -> HRESULT {
        if (!pVal) return E_POINTER;
        *pVal = nullptr;
        if (!ixdOwner) return E_POINTER;
        ComPtr<IXmlElement> element;
        RETURN_IF_FAILED(ixdOwner->CreateElement(Bstr(MeasurementElement).get(), element.put()));
        if (!element) return E_POINTER;
        // Flags and unit are written only when they hold text; the description is written even
        // when empty.
        if (!m_flags.empty())
            RETURN_IF_FAILED(element->put_Attribute(Bstr(FlagsAttribute).get(), Bstr(m_flags).get()));
        RETURN_IF_FAILED(element->AddTextChild(Bstr(DescriptionElement).get(), Bstr(m_description).get()));

        ComPtr<IXmlTools> tools = testdata::createHostObject<IXmlTools>(CLSID_XmlTools);
        if (!tools) return REGDB_E_CLASSNOTREG;
        ComPtr<IXmlElement> value;
        // The value is passed as text in invariant form, so the stored number does not depend on
        // the decimal sign of the machine that saved it.
        RETURN_IF_FAILED(tools->WriteValue(ixdOwner, *Variant(valueText()).get(), 0, value.put()));
        if (value) RETURN_IF_FAILED(testdata::appendChild(element.get(), value.get()));
        if (!m_unit.empty()) RETURN_IF_FAILED(element->AddTextChild(Bstr(UnitElement).get(), Bstr(m_unit).get()));
        ComPtr<IXmlElement> status;
        RETURN_IF_FAILED(tools->WriteStatus(ixdOwner, m_status, Bstr(u"").get(), status.put()));
        if (status) RETURN_IF_FAILED(testdata::appendChild(element.get(), status.get()));

        VARIANT_BOOL hasChildren = VARIANT_FALSE;
        RETURN_IF_FAILED(element->HasChildNodes(&hasChildren));
        if (hasChildren != VARIANT_FALSE) *pVal = element.detach();
        return S_OK;
    });
}

void CVORNMeasurement::AddValue(const Variant& value, std::u16string_view unit, std::u16string_view flags,
                                std::u16string_view)
{
    double held = 0;
    double added = 0;
    // Both sides have to be numbers before anything is added: 2 held plus 3 gives 5, and a
    // following text that is no number leaves 5. The sum is made finite once more, because two
    // finite values such as 1.7e308 can add up to infinity.
    if (SUCCEEDED(testdata::numberOf(m_value, held)) && SUCCEEDED(testdata::numberOf(value, added)))
        m_value = Variant(testdata::finiteValue(testdata::finiteValue(held) + testdata::finiteValue(added)));
    // Unit and flags are replaced even when the value was not added, so they describe the latest
    // call and not the whole sum.
    m_unit = unit;
    m_flags = flags;
}

bool CVORNMeasurement::FailsLimits(ILimitData* limits, IStandardCollection* selected)
{
    if (!limits) return false;
    ComPtr<IStandardCollection> failed;
    // A failing call counts as no failure of the limits. On success the pointer alone decides, as
    // the limit data returns null unless a standard failed.
    if (FAILED(limits->FindFailedStandards(interface<IMeasurement>(), selected, failed.put()))) return false;
    return static_cast<bool>(failed);
}

std::u16string CVORNMeasurement::ReportLine(IReport*) const
{
    // The reading as the tester sent it, as the result view shows it.
    return ReportMarkup::indentedRow({testdata::languageText(m_description), testdata::shownValue(m_value), m_unit});
}

std::u16string CVORNMeasurement::valueText() const
{
    double number = 0;
    // An empty value is sorted out first because numberOf accepts it as a number, which AddValue
    // relies on, and it would otherwise be stored as 0. A value that is no number keeps its own
    // text.
    if (m_value.isEmpty() || FAILED(testdata::numberOf(m_value, number))) return variantText(m_value);
    return automation::toUtf16(automation::invariantNumber(testdata::finiteValue(number)));
}
