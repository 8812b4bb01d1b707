// The limit data of one test. It holds no numbers of its own: the limits live in the host's
// standards, each with one entry under the key "NO LIMIT KEY" in the test's expected unit. It makes
// such standards, stores the collection as "ExpectedResult", has the standards print themselves
// and decides which of the selected standards a measurement fails.
#pragma once

#include "platform/automation/Bstr.h"
#include "platform/automation/ComObject.h"
#include "velmoVORN/host/HostContract.h"
#include "velmoVORN/testdata/CVORNMeasurement.h"
#include "velmoVORN/testdata/IRecordOwner.h"

#include <optional>
#include <string>

class CVORNLimitData : public ComObject<CVORNLimitData, ILimitData> {
public:
    static constexpr GUID class_id = make_guid("246451CF-44CD-4B79-9947-B0D738C068A9");

    CVORNLimitData() = default;

    // ILimitData
    HRESULT STDMETHODCALLTYPE get_Description(BSTR* pVal) override;
    HRESULT STDMETHODCALLTYPE put_Description(BSTR* pNewValue) override;
    HRESULT STDMETHODCALLTYPE get_HasDialog(VARIANT_BOOL* pVal) override;
    HRESULT STDMETHODCALLTYPE get_Standards(IStandardCollection** pVal) override;
    // The owner as the ITestElement it also is; null without an owner.
    HRESULT STDMETHODCALLTYPE get_Owner(ITestElement** pVal) override;
    HRESULT STDMETHODCALLTYPE Clone(ILimitData** pVal) override;
    // The element setup dialog carrying the host's limit editor, told the limit key, the caption
    // and the owner's units (with "%") and initialised with this limit data.
    HRESULT STDMETHODCALLTYPE CreateDialog(IDialog** pVal) override;
    HRESULT STDMETHODCALLTYPE CreateStandard(BSTR* sAlphaname, BSTR* sCompleteName, IStandard** pVal) override;
    // Load and Save pass a failing host call on to the caller.
    HRESULT STDMETHODCALLTYPE Load(IXmlElement* ixeIn, ILog* iprLog) override;
    HRESULT STDMETHODCALLTYPE Save(IXmlDocument* ixdOwner, IXmlElement** pVal) override;
    HRESULT STDMETHODCALLTYPE PrintReport(IReport* iarReport, ITestSetup* itsSetup) override;
    HRESULT STDMETHODCALLTYPE UpdateLimits(ILog* iprLog) override;
    HRESULT STDMETHODCALLTYPE FindFailedStandards(IMeasurement* imeMeas, IStandardCollection* iscSelected,
                                                  IStandardCollection** pVal) override;

    // Internal operations. The owner link holds no reference (IRecordOwner.h); the owner also
    // answers ITestElement and IVORNTest (for its expected units).
    void SetOwner(IRecordOwner* owner) noexcept { m_owner = owner; }
    IRecordOwner* OwnerLink() const noexcept { return m_owner; }

    // A reading as it is judged: its value in unit (none for a shown text that is no number, which
    // only an over-range reading may be), and whether the tester marked it over range, which
    // means that the true value is at least the one shown.
    struct Reading {
        std::optional<double> value;
        std::u16string unit;
        bool overRange = false;
        std::u16string key{CVORNMeasurement::NoLimitKey};
    };
    enum class Verdict { Passed, Failed, NotJudged };
    // Judges reading against each own standard that is selected, in the unit of its limits (the
    // owner's expected units, in which every limit of a VORN test is made): not judged when a
    // standard has to judge a reading whose unit cannot be converted to that unit (an empty unit
    // counts as that unit), or a reading without a value that is not over range; failed when a
    // standard finds the value outside its limits; passed otherwise, also when no selected
    // standard is the test's own. An over-range reading fails every high limit and is held
    // against a low limit with the value shown (above any low limit when it showed no number).
    // The failed standards go to failed, when asked for.
    Verdict Judge(const Reading& reading, IStandardCollection* selected,
                  ComPtr<IStandardCollection>* failed = nullptr) const;
    // The unit in which the limits are judged.
    std::u16string LimitUnit() const { return ownerUnits(); }

    // The caption of the limit table in the report.
    static constexpr std::u16string_view ReportCaption = u"20901::VORN Test Limits";

protected:
    ~CVORNLimitData() override = default;

private:
    std::u16string ownerUnits() const;
    LONG standardCount() const;
    // The test's own standard of the same two names as standard; null when it has none.
    ComPtr<IStandard> ownStandardLike(IStandard* standard) const;
    // The status of value against standard's limits under key: 2 failed, 1 passed, 0 no limit.
    static LONG judgeByStandard(IStandard* standard, const Bstr& key, std::optional<double> value, bool overRange);

    ComPtr<IStandardCollection> m_standards;
    IRecordOwner* m_owner = nullptr;
};
