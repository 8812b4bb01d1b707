// The plug-in object: the one class of libvelmoVORN.so that the host creates by itself, by its
// registration ("velmoVORN.CVORNPlugin"). It names the plug-in (ID "VORN(IN)", Name, Version,
// Flags, Icon), owns the catalogue of tests (Tests) built from the template data at Initialize,
// and hands out new tests as clones of catalogue entries (CreateTest).
//
// Its default interface ICVORNPlugin has Cast_ITestContainer, which answers a container as itself.
//
// Initialize never fails towards the host. What the catalogue build passes on (an error raised
// through the host's error service, CatalogueBuilder.h) Initialize reports to the error service
// with ReportError, so that a rejected template is never lost without a word; the catalogue then
// stays the empty sequence made at construction.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/common/VORNConstants.h"
#include "velmoVORN/host/HostContract.h"
#include "velmoVORN/host/PluginIdentity.h"

#include <string>
#include <string_view>

class CVORNPlugin : public ComObject<CVORNPlugin, IPlugIn, ICVORNPlugin> {
public:
    static constexpr GUID class_id = CLSID_CVORNPlugin;

    static constexpr std::u16string_view ClassName = u"CVORNPlugin";
    static constexpr std::u16string_view PlugInID = vorn::kPlugInId;
    static constexpr std::u16string_view DisplayNameKey = u"20000::VORN Safety Tester";

    // Makes the empty root sequence. Throws HResultError when the host cannot make it.
    CVORNPlugin();

    // IPlugIn
    HRESULT STDMETHODCALLTYPE get_ID(BSTR* pVal) override;
    // The bitmap that IconNames names for lTestID and eisSize (eicColors is not used); null and
    // S_OK when there is none.
    HRESULT STDMETHODCALLTYPE get_Icon(LONG lTestID, LONG eisSize, LONG eicColors, IPictureDisp** pVal) override;
    HRESULT STDMETHODCALLTYPE get_Name(BSTR* pVal) override;
    // 0 until Initialize has run, then 1.
    HRESULT STDMETHODCALLTYPE get_Flags(LONG* pVal) override;
    HRESULT STDMETHODCALLTYPE get_Setup(IPlugInPanel** pVal) override;
    HRESULT STDMETHODCALLTYPE get_ControlPanel(IPlugInPanel** pVal) override;
    HRESULT STDMETHODCALLTYPE get_Tests(ITestContainer** pVal) override;
    // "2.2.2": major, minor and revision of the module's version.
    HRESULT STDMETHODCALLTYPE get_Version(BSTR* pVal) override;
    HRESULT STDMETHODCALLTYPE get_PlugInMenu(IPlugInMenu** pVal) override;
    // Display name, flag word, template data and catalogue; always S_OK. iprLog is not used.
    HRESULT STDMETHODCALLTYPE Initialize(ILog* iprLog) override;
    // A clone of the catalogue entry whose element identifier is iTestID; null and S_OK when there
    // is none or it cannot be cloned.
    HRESULT STDMETHODCALLTYPE CreateTest(LONG iTestID, ITestElement** pVal) override;
    HRESULT STDMETHODCALLTYPE CreateDUTData(IConfigData** pVal) override;

    // ICVORNPlugin
    HRESULT STDMETHODCALLTYPE Cast_ITestContainer(ITestContainer* itc, ITestContainer** pVal) override;

    // Major, minor and revision of a four-part module version ("2.2.0.2" gives "2.2.2"), each in
    // decimal without leading zeros; "" when the text is no such version.
    static std::u16string versionText(std::string_view moduleVersion);

protected:
    ~CVORNPlugin() override = default;

private:
    void buildCatalogue() noexcept;

    LONG m_flags = 0;
    ComPtr<ITestContainer> m_root;
    std::u16string m_name;
};
