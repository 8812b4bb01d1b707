// The plug-in's own registration identities: its library, its one creatable class CVORNPlugin
// with that class's default interface, its type library, and the user controls that its element
// setup dialog creates by name.
#pragma once

#include "velmoVORN/host/HostContract.h"

inline constexpr char16_t PLUGIN_LIBRARY_NAME[] = u"velmoVORN";
inline constexpr char16_t PROGID_CVORNPlugin[] = u"velmoVORN.CVORNPlugin";
inline constexpr CLSID CLSID_CVORNPlugin = make_guid("7C6BB59C-1E13-48CD-9822-14F2F42AA8A3");

inline constexpr GUID LIBID_velmoVORN = make_guid("77AFDD6D-60CF-481C-9F6D-B63E1BA46CA5");
inline constexpr char16_t LIBRARY_DESCRIPTION_velmoVORN[] = u"velmo VORN plug-in";

// The default interface of CVORNPlugin.
struct ICVORNPlugin : IDispatch {
    static constexpr IID iid = make_guid("9D9A51B8-F5B4-469D-B0E1-6BF910C688E6");
    // 0; answers itc itself, as an ITestContainer.
    virtual HRESULT STDMETHODCALLTYPE Cast_ITestContainer(ITestContainer* itc, ITestContainer** pVal) = 0;

protected:
    ~ICVORNPlugin() = default;
};

// The plug-in's user controls, created by programmatic identifier inside the element setup dialog
// (class identities of our own).
inline constexpr char16_t PROGID_XVORNTestConfiguration[] = u"velmoVORN.XVORNTestConfiguration";
inline constexpr char16_t PROGID_XVORNSeqConfiguration[] = u"velmoVORN.XVORNSeqConfiguration";
inline constexpr char16_t PROGID_XDetailedResult[] = u"velmoVORN.XDetailedResult";
inline constexpr CLSID CLSID_XVORNTestConfiguration = make_guid("EA814885-A5EE-4F6F-BB93-062C02399B75");
inline constexpr CLSID CLSID_XVORNSeqConfiguration = make_guid("7AAEDE9A-F9E1-4D4C-ABFF-FCEF548FB03F");
inline constexpr CLSID CLSID_XDetailedResult = make_guid("509292A2-E899-4B90-9470-AFAB87E6D5DD");
