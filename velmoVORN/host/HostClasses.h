// Identities of the host's creatable classes: services, framework objects and controls. The
// plug-in creates each by its class identity (CoCreateInstance) or its programmatic identifier
// (CLSIDFromProgID); the host registers them at start-up. A global service is reached the same
// way: the host answers every creation of its class with the one shared instance.
#pragma once

#include "platform/automation/Guid.h"

// Global services.
inline constexpr CLSID CLSID_Language = make_guid("7FA05811-9A98-4EAF-8FC3-351FD140EB5F");           // ILanguage
inline constexpr CLSID CLSID_ErrorService = make_guid("F8B59EF3-6B96-468D-AB8B-10BD44806041");       // IErrorService
inline constexpr CLSID CLSID_CommsService = make_guid("1F8648FD-1B9A-4EB7-BD56-A4C084EA6E4D");       // ICommsService
inline constexpr CLSID CLSID_XmlTools = make_guid("0C998354-2CAD-4454-A459-C565E1F37232");           // IXmlTools
inline constexpr CLSID CLSID_Utilities = make_guid("528277B7-3517-44D4-85AD-7C4E8EA4D529");          // IUtilities
inline constexpr CLSID CLSID_ElementTitle = make_guid("4B20A4A9-7E75-4584-945E-5DC0812543A8");       // IElementTitle
inline constexpr CLSID CLSID_HostImages = make_guid("0104E297-A26C-46FF-86C3-684C752E37B3");         // IHostImages

// Objects made anew for each use.
inline constexpr CLSID CLSID_RegistryKey = make_guid("D720E938-1E2B-4D00-898F-28EC79C3D633");        // IRegistryKey
inline constexpr CLSID CLSID_XmlDocument = make_guid("CB05231B-DA38-4CA3-BCBD-CE8BE8B7AAF9");        // IXmlDocument, IXmlParser

// Test framework objects.
inline constexpr CLSID CLSID_TestElementBase = make_guid("0C1D713A-1992-45C7-B187-F3935592EC2E");    // ITestElementBase, ITestElement
inline constexpr CLSID CLSID_SequenceBase = make_guid("864566B7-BCC9-4FC1-96B7-15FBF96A53AA");       // ISequenceBase, ITestElement
inline constexpr CLSID CLSID_StandardCollection = make_guid("CA9BF553-78F5-4C01-95D1-2DE6A0F09092"); // IStandardCollection
inline constexpr CLSID CLSID_Standard = make_guid("30DFD933-B020-4073-A51E-B887B7B9208A");           // IStandard
inline constexpr CLSID CLSID_Limit = make_guid("AD684FB4-393A-43F4-BBAD-4F1E49C038DE");              // ILimit
inline constexpr CLSID CLSID_ServiceRecord = make_guid("83A2E003-F089-408B-A2C1-85F2A202DB2A");      // IServiceRecord
inline constexpr CLSID CLSID_MtiRecord = make_guid("0F1D6D9A-E037-409B-BAA1-A0D4FD428835");          // IMtiRecord
inline constexpr CLSID CLSID_HostElements = make_guid("B3F17A52-0C6E-4D29-8E4B-71A9D5C20E63");       // IPlugIn

// Host controls (velmoTGCL2 and velmoView).
inline constexpr CLSID CLSID_XTgToolbar = make_guid("52025F72-95CF-4213-BBCC-74BBAA3C618D");         // XTgToolbar
inline constexpr CLSID CLSID_XTgContentPane = make_guid("862A3D63-2A18-451D-9846-C8D9D940DE48");     // XTgContentPane
inline constexpr CLSID CLSID_XTgProgressBar = make_guid("768DCB1A-387A-48A6-89B0-B3DDC478A021");     // XTgProgressBar
inline constexpr CLSID CLSID_TgPage = make_guid("9AF39B3F-C49D-4033-BB31-59C101BA4E03");             // ITgPage
inline constexpr CLSID CLSID_XLimitView = make_guid("AE072948-914A-4C28-B1CB-2ED734F57DB1");         // XLimitView, ICustomControl

// Programmatic identifiers (matched without regard to case).
inline constexpr char16_t PROGID_Language[] = u"Velmo.Language";
inline constexpr char16_t PROGID_ErrorService[] = u"Velmo.ErrorService";
inline constexpr char16_t PROGID_CommsService[] = u"Velmo.CommsService";
inline constexpr char16_t PROGID_XmlTools[] = u"Velmo.XmlTools";
inline constexpr char16_t PROGID_Utilities[] = u"Velmo.Utilities";
inline constexpr char16_t PROGID_ElementTitle[] = u"Velmo.ElementTitle";
inline constexpr char16_t PROGID_HostImages[] = u"Velmo.HostImages";
inline constexpr char16_t PROGID_RegistryKey[] = u"Velmo.RegistryKey";
inline constexpr char16_t PROGID_XmlDocument[] = u"Velmo.XmlDocument";
inline constexpr char16_t PROGID_TestElementBase[] = u"Velmo.TestElementBase";
inline constexpr char16_t PROGID_SequenceBase[] = u"Velmo.SequenceBase";
inline constexpr char16_t PROGID_StandardCollection[] = u"Velmo.StandardCollection";
inline constexpr char16_t PROGID_Standard[] = u"Velmo.Standard";
inline constexpr char16_t PROGID_Limit[] = u"Velmo.Limit";
inline constexpr char16_t PROGID_ServiceRecord[] = u"Velmo.ServiceRecord";
inline constexpr char16_t PROGID_MtiRecord[] = u"Velmo.MtiRecord";
inline constexpr char16_t PROGID_HostElements[] = u"Velmo.HostElements";
inline constexpr char16_t PROGID_XTgToolbar[] = u"velmoTGCL2.XTgToolbar";
inline constexpr char16_t PROGID_XTgContentPane[] = u"velmoTGCL2.XTgContentPane";
inline constexpr char16_t PROGID_XTgProgressBar[] = u"velmoTGCL2.XTgProgressBar";
inline constexpr char16_t PROGID_TgPage[] = u"velmoTGCL2.TgPage";
inline constexpr char16_t PROGID_XLimitView[] = u"velmoView.XLimitView";

// Every host class with its programmatic identifier, for registering them in one loop.
struct HostClass {
    CLSID clsid;
    const char16_t* progId;
};

inline constexpr HostClass host_classes[] = {
    {CLSID_Language, PROGID_Language},
    {CLSID_ErrorService, PROGID_ErrorService},
    {CLSID_CommsService, PROGID_CommsService},
    {CLSID_XmlTools, PROGID_XmlTools},
    {CLSID_Utilities, PROGID_Utilities},
    {CLSID_ElementTitle, PROGID_ElementTitle},
    {CLSID_HostImages, PROGID_HostImages},
    {CLSID_RegistryKey, PROGID_RegistryKey},
    {CLSID_XmlDocument, PROGID_XmlDocument},
    {CLSID_TestElementBase, PROGID_TestElementBase},
    {CLSID_SequenceBase, PROGID_SequenceBase},
    {CLSID_StandardCollection, PROGID_StandardCollection},
    {CLSID_Standard, PROGID_Standard},
    {CLSID_Limit, PROGID_Limit},
    {CLSID_ServiceRecord, PROGID_ServiceRecord},
    {CLSID_MtiRecord, PROGID_MtiRecord},
    {CLSID_HostElements, PROGID_HostElements},
    {CLSID_XTgToolbar, PROGID_XTgToolbar},
    {CLSID_XTgContentPane, PROGID_XTgContentPane},
    {CLSID_XTgProgressBar, PROGID_XTgProgressBar},
    {CLSID_TgPage, PROGID_TgPage},
    {CLSID_XLimitView, PROGID_XLimitView},
};
