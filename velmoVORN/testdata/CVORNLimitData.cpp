/*
 * Judges measurements against standards that the host stores and evaluates, and makes, loads,
 * saves, clones and prints those standards. FindFailedStandards turns a measurement into a
 * Reading, Judge brings it into the owner's unit and picks the test's own counterparts of the
 * selected standards, and judgeByStandard gets a status for each of them. All of this works on
 * m_standards, which stays null until Load reads at least one standard, Clone copies a collection
 * or CreateStandard makes the first one. SetOwner has to come before work that needs a unit, since
 * without an owner the limit unit is an empty text.
 */
#include "velmoVORN/testdata/CVORNLimitData.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/EnumItems.h"
#include "platform/automation/Errors.h"
#include "platform/automation/SafeArray.h"
#include "platform/automation/Variant.h"
#include "velmoVORN/common/RecordSupport.h"
#include "velmoVORN/host/HostClasses.h"
#include "velmoVORN/host/VORNTest.h"
#include "velmoVORN/testdata/CVORNMeasurement.h"
#include "velmoVORN/testdata/FElementSetup.h"
#include "velmoVORN/testdata/MeasurementUnit.h"

#include <cmath>
#include <limits>

namespace {

constexpr std::u16string_view LimitsElement = u"ExpectedResult";
constexpr LONG StandardFlags = 1;
constexpr std::u16string_view LimitEditorControl = u"VelmoView.XLimitView";
constexpr std::u16string_view EditorCaption = u"20340::VORN test";
// The status Judge counts as a failure; judgeByStandard also returns it on its own account for an
// over-range reading.
constexpr LONG FailedStatus = 2;
constexpr LONG HighLimitIndex = 0;
// The over-range mark in a measurement's flags.
constexpr std::u16string_view OverRangeFlag = u"O";

template <class T>
HRESULT returnObject(const ComPtr<T>& object, T** pVal)
{
    // The target is cleared before the copy, so a caller never finds an old pointer there when the
    // copy fails.
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    return object.copy_to(pVal);
}

// A reading as the single-precision number the standards judge; a magnitude beyond that range
// stays at the largest finite single of its sign.
float singleOf(double value)
{
    // Converting a double outside the range of float is undefined in C++, so the bounds are
    // compared as doubles first: 1e39 becomes about 3.4e38, and -1e39 its negative.
    constexpr double largest = std::numeric_limits<float>::max();
    // NaN compares false with both bounds and would slip through to the cast, so it is turned into
    // 0 here.
    if (std::isnan(value)) return 0.0f;
    // Infinity is kept rather than clamped, because judgeByStandard uses it for an over-range
    // reading that showed no number.
    if (std::isinf(value)) return value > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    if (value > largest) return std::numeric_limits<float>::max();
    if (value < -largest) return -std::numeric_limits<float>::max();
    return static_cast<float>(value);
}

// Calls visit for every standard of collection, in its enumeration order.
template <class Visit>
void forEachStandard(IStandardCollection* collection, Visit visit)
{
    for (const ComPtr<IStandard>& standard : collectionItems<IStandard>(collection)) visit(standard.get());
}

// Calls visit for every limit entry of standard, in its order.
template <class Visit>
void forEachLimit(IStandard* standard, Visit visit)
{
    ComPtr<IEnumVARIANT> entries;
    ignore_failure(standard->get_Limits(entries.put()));
    for (const ComPtr<ILimit>& limit : EnumItems<ILimit>(std::move(entries))) visit(limit.get());
}

} // namespace

HRESULT CVORNLimitData::get_Description(BSTR* pVal)
{
    return guarded([&] { return testdata::returnText(u"", pVal); });
}

// Takes a text and stores nothing, so get_Description goes on returning an empty text.
HRESULT CVORNLimitData::put_Description(BSTR*)
{
    return guarded([] {});
}

HRESULT CVORNLimitData::get_HasDialog(VARIANT_BOOL* pVal)
{
    return guarded([&]() -> HRESULT {
        if (!pVal) return E_POINTER;
        *pVal = VARIANT_TRUE;
        return S_OK;
    });
}

HRESULT CVORNLimitData::get_Standards(IStandardCollection** pVal)
{
    return guarded([&] { return returnObject(m_standards, pVal); });
}

HRESULT CVORNLimitData::get_Owner(ITestElement** pVal)
{
    return guarded([&]() -> HRESULT {
        if (!pVal) return E_POINTER;
        *pVal = nullptr;
        // The reference for the caller comes from QueryInterface, as m_owner itself holds none. An
        // owner that does not answer the interface gives null with S_OK, like no owner at all.
        if (m_owner) ignore_failure(m_owner->QueryInterface(ITestElement::iid, reinterpret_cast<void**>(pVal)));
        return S_OK;
    });
}

HRESULT CVORNLimitData::Clone(ILimitData** pVal)
{
    return guarded([&]() -> HRESULT {
        if (!pVal) return E_POINTER;
        *pVal = nullptr;
        ComPtr<CVORNLimitData> copy = make<CVORNLimitData>();
        // The copy gets a collection of its own from the host's Clone, but no owner. Until
        // SetOwner is called on it, its limit unit is empty.
        if (m_standards) ignore_failure(m_standards->Clone(copy->m_standards.put()));
        return returnObject(ComPtr<ILimitData>(copy->interface<ILimitData>()), pVal);
    });
}

HRESULT CVORNLimitData::CreateDialog(IDialog** pVal)
{
    return guarded([&]() -> HRESULT {
        if (!pVal) return E_POINTER;
        *pVal = nullptr;
        ComPtr<FElementSetup> dialog = make<FElementSetup>();
        const ComPtr<IDispatch> editor = dialog->CreateSetupCtrl(LimitEditorControl).object.as<IDispatch>();
        // An owner with the unit V makes the editor's unit list "V;%"; without an owner it is
        // ";%".
        const std::u16string units = ownerUnits();
        const std::u16string caption = testdata::languageText(EditorCaption);
        // The host's limit editor is reached late-bound, as its type is the host's.
        if (editor)
            ignore_failure(automation::invokeMethod(editor.get(), DISPID_XLimitView_DefineLimit,
                                                    {Variant(CVORNMeasurement::NoLimitKey), Variant(caption),
                                                     Variant(units), Variant(units + u";%")}));
        Variant self(static_cast<IDispatch*>(interface<ILimitData>()));
        // The editor has been told its limit by now; the dialog receives this limit data last, as
        // a dispatch object in a variant.
        ignore_failure(dialog->Initialize(*self.get()));
        return returnObject(ComPtr<IDialog>(dialog->interface<IDialog>()), pVal);
    });
}

// Builds a standard with a single limit in the owner's unit, puts it into the test's own
// collection and returns that same standard. A host object that cannot be created only skips the
// steps that need it.
HRESULT CVORNLimitData::CreateStandard(BSTR* sAlphaname, BSTR* sCompleteName, IStandard** pVal)
{
    return guarded([&]() -> HRESULT {
        if (!pVal) return E_POINTER;
        *pVal = nullptr;
        ComPtr<IStandard> standard = testdata::createHostObject<IStandard>(CLSID_Standard);
        // Either name may come as a null pointer, which is passed on as a null string.
        if (standard)
            ignore_failure(standard->Initialize(sAlphaname ? *sAlphaname : nullptr,
                                                sCompleteName ? *sCompleteName : nullptr, StandardFlags));
        ComPtr<ILimit> limit = testdata::createHostObject<ILimit>(CLSID_Limit);
        const std::u16string units = ownerUnits();
        if (limit)
            ignore_failure(limit->Initialize(Bstr(CVORNMeasurement::NoLimitKey).get(), Bstr(units).get(),
                                             Bstr(u"").get(), Bstr(u"").get()));
        if (standard && limit) ignore_failure(standard->AddLimit(limit.get()));
        // Load and Clone can leave m_standards null, so the first standard made has to bring its
        // collection along.
        if (!m_standards) m_standards = testdata::createHostObject<IStandardCollection>(CLSID_StandardCollection);
        if (m_standards && standard) ignore_failure(m_standards->Add(standard.get()));
        return returnObject(standard, pVal);
    });
}

HRESULT CVORNLimitData::Load(IXmlElement* ixeIn, ILog* iprLog)
{
    return guarded([&]() -> HRESULT {
        ComPtr<IStandardCollection> loaded;
        // The new collection is filled apart from m_standards, because each check below may return
        // early and the test must not end up with half a set.
        RETURN_IF_FAILED(CoCreateInstance(CLSID_StandardCollection, nullptr, CLSCTX_INPROC_SERVER,
                                          IStandardCollection::iid, loaded.put_void()));
        if (!loaded) return E_POINTER;
        RETURN_IF_FAILED(loaded->Load(ixeIn, iprLog));
        LONG count = 0;
        // Zero standards are held as a null pointer instead of an empty collection, and that is
        // what makes Save write no element for them.
        RETURN_IF_FAILED(loaded->get_Count(&count));
        // A failed load keeps the standards the test had; an empty collection leaves none.
        m_standards = count > 0 ? loaded : nullptr;
        return S_OK;
    });
}

HRESULT CVORNLimitData::Save(IXmlDocument* ixdOwner, IXmlElement** pVal)
{
    return guarded([&]() -> HRESULT {
        if (!pVal) return E_POINTER;
        *pVal = nullptr;
        // Nothing to store is a success with a null element, so the caller has to test the pointer
        // as well as the result.
        if (!m_standards) return S_OK;
        ComPtr<IXmlElement> element;
        RETURN_IF_FAILED(m_standards->Save(ixdOwner, element.put()));
        if (!element) return S_OK;
        // The collection creates its element under a name of its own choice; it is renamed here,
        // before it is handed out.
        RETURN_IF_FAILED(element->put_Name(Bstr(LimitsElement).get()));
        *pVal = element.detach();
        return S_OK;
    });
}

HRESULT CVORNLimitData::PrintReport(IReport* iarReport, ITestSetup* itsSetup)
{
    return guarded([&] {
        // The count is 0 for a null collection too, so m_standards can be used below without
        // another check.
        if (standardCount() <= 0) return;
        SafeArray table(VT_BSTR, 3);
        ignore_failure(table.put({0}, Variant(CVORNMeasurement::NoLimitKey)));
        ignore_failure(table.put({1}, Variant(testdata::languageText(ReportCaption))));
        ignore_failure(table.put({2}, Variant(u"0")));
        // detach gives the array up to the variant, so that just one of the two owns it.
        Variant tableVariant = Variant::fromArray(table.detach());
        ComPtr<IStandardCollection> selected;
        // Without a setup, selected stays null and is passed to the collection like that.
        if (itsSetup) ignore_failure(itsSetup->get_SelectedStandards(selected.put()));
        ignore_failure(m_standards->PrintReport(iarReport, selected.get(), tableVariant.get()));
    });
}

HRESULT CVORNLimitData::UpdateLimits(ILog*)
{
    return guarded([] {});
}

HRESULT CVORNLimitData::FindFailedStandards(IMeasurement* imeMeas, IStandardCollection* iscSelected,
                                            IStandardCollection** pVal)
{
    return guarded([&]() -> HRESULT {
        if (!pVal) return E_POINTER;
        *pVal = nullptr;
        if (!m_standards || !imeMeas) return S_OK;

        Reading reading;
        Bstr key;
        ignore_failure(imeMeas->get_LimitKey(key.put()));
        reading.key = key.str();
        Bstr unit;
        Bstr flags;
        ignore_failure(imeMeas->get_Unit(unit.put()));
        ignore_failure(imeMeas->get_Flags(flags.put()));
        reading.unit = unit.str();
        // The mark may stand anywhere among the other flag characters.
        reading.overRange = flags.view().find(OverRangeFlag) != std::u16string_view::npos;
        Variant value;
        ignore_failure(imeMeas->get_value(value.put()));
        double number = 0;
        // An over-range mark without a number: the value lies above the tester's range.
        if (!(reading.overRange && value.isEmpty())) {
            ignore_failure(testdata::numberOf(value, number));
            reading.value = number;
        }
        // A reading that cannot be judged fails no standard; the test itself records it as not
        // judged (Judge).
        ComPtr<IStandardCollection> failed;
        // The collection is handed out for Failed alone. Judge also fills it, empty, when the
        // verdict is Passed, and CVORNMeasurement::FailsLimits takes any non-null collection as a
        // failure.
        if (Judge(reading, iscSelected, &failed) == Verdict::Failed) *pVal = failed.detach();
        return S_OK;
    });
}

CVORNLimitData::Verdict CVORNLimitData::Judge(const Reading& reading, IStandardCollection* selected,
                                              ComPtr<IStandardCollection>* failed) const
{
    // This comes before the look at the standards, so a reading without a value is not judged even
    // when the test has no limits. Both early returns leave failed untouched.
    if (!reading.value && !reading.overRange) return Verdict::NotJudged;
    if (!m_standards || standardCount() <= 0) return Verdict::Passed;

    std::optional<double> value = reading.value;
    const std::u16string limitUnit = ownerUnits();
    // Converting 0 merely asks whether the two units fit together; it gives an answer even for an
    // over-range reading that has no value to convert.
    const bool comparable = reading.unit.empty() || MeasurementUnit::convert(0, reading.unit, limitUnit).has_value();
    if (value && !reading.unit.empty()) value = MeasurementUnit::convert(*value, reading.unit, limitUnit);

    ComPtr<IStandardCollection> failedOnes = testdata::createHostObject<IStandardCollection>(CLSID_StandardCollection);
    const Bstr key(reading.key);
    bool anyFailed = false;
    bool notJudged = false;
    forEachStandard(selected, [&](IStandard* chosen) {
        ComPtr<IStandard> own = ownStandardLike(chosen);
        // A selected standard the test does not own is passed over before the unit is looked at.
        // An unsuitable unit therefore matters only when an own standard is among the selected
        // ones.
        if (!own) return;
        if (!comparable) {
            notJudged = true;
            return;
        }
        if (judgeByStandard(own.get(), key, value, reading.overRange) != FailedStatus) return;
        anyFailed = true;
        // The test's own standard is reported, not the selected one that led to it.
        if (failedOnes) ignore_failure(failedOnes->Add(own.get()));
    });
    if (failed) *failed = failedOnes;
    // comparable is the same for every standard in the loop, so notJudged and anyFailed are never
    // both set and the order of these two returns hides no failure.
    if (notJudged) return Verdict::NotJudged;
    return anyFailed ? Verdict::Failed : Verdict::Passed;
}

LONG CVORNLimitData::judgeByStandard(IStandard* standard, const Bstr& key, std::optional<double> value, bool overRange)
{
    if (overRange) {
        // At least the value shown: no high limit can be met. A low limit is met by a shown value
        // that meets it, and by a value above the tester's range.
        bool highLimit = false;
        forEachLimit(standard, [&](ILimit* limit) {
            Bstr limitKey;
            ignore_failure(limit->get_Key(limitKey.put()));
            VARIANT_BOOL present = VARIANT_FALSE;
            // Only entries under the reading's key count; a high limit under another key does not
            // fail it.
            if (limitKey.view() == key.view() && SUCCEEDED(limit->get_Present(HighLimitIndex, &present)))
                highLimit = highLimit || present != VARIANT_FALSE;
        });
        // For an over-range reading showing 10, a high limit of 20 fails here without a call to
        // Evaluate, since the true value may be anything from 10 up. With only a low limit of 5,
        // the shown 10 goes on to Evaluate.
        if (highLimit) return FailedStatus;
        if (!value) value = std::numeric_limits<double>::infinity();
    }
    LONG status = 0;
    // The missing variant stands for an optional argument left out. If the call fails and leaves
    // status at 0, Judge does not count the standard as failed.
    ignore_failure(standard->Evaluate(key.get(), singleOf(*value), *Variant::missing().get(), &status));
    return status;
}

std::u16string CVORNLimitData::ownerUnits() const
{
    if (!m_owner) return {};
    ComPtr<IVORNTest> test;
    // An owner that is no VORN test has no expected unit and is treated like a missing owner.
    if (FAILED(m_owner->QueryInterface(IVORNTest::iid, test.put_void())) || !test) return {};
    Bstr units;
    ignore_failure(test->get_ExpectedUnits(units.put()));
    return units.str();
}

LONG CVORNLimitData::standardCount() const
{
    LONG count = 0;
    if (m_standards) ignore_failure(m_standards->get_Count(&count));
    return count;
}

ComPtr<IStandard> CVORNLimitData::ownStandardLike(IStandard* standard) const
{
    Bstr alphaName;
    Bstr completeName;
    ignore_failure(standard->get_AlphaName(alphaName.put()));
    ignore_failure(standard->get_CompleteName(completeName.put()));
    ComPtr<IStandard> own;
    // m_standards must not be null here; Judge, the caller, returns early without standards. Both
    // names go into the search, and own stays null when nothing is found.
    ignore_failure(m_standards->Find(0, alphaName.get(), completeName.get(), own.put()));
    return own;
}
