// The limit data of one test. It holds no numbers of its own: the limits live in the host's
// standards, each with one entry under the key "NO LIMIT KEY" in the test's expected unit. It makes
// such standards, stores the collection as "ExpectedResult", has the standards print themselves
// and decides which of the selected standards a measurement fails.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/HostContract.h"
#include "velmoVORN/testdata/IRecordOwner.h"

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

    // The caption of the limit table in the report.
    static constexpr std::u16string_view ReportCaption = u"20901::VORN Test Limits";

protected:
    ~CVORNLimitData() override = default;

private:
    std::u16string ownerUnits() const;
    LONG standardCount() const;
    // The test's own standard of the same two names as standard; null when it has none.
    ComPtr<IStandard> ownStandardLike(IStandard* standard) const;

    ComPtr<IStandardCollection> m_standards;
    IRecordOwner* m_owner = nullptr;
};
