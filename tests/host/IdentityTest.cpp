// Identities of the host interfaces, the host classes and the plug-in: the fixed ones against
// their published text, and every one distinct from every other.
#include "GuidText.h"

#include "velmoVORN/host/HostClasses.h"
#include "velmoVORN/host/HostContract.h"
#include "velmoVORN/host/PluginIdentity.h"
#include "velmoVORN/host/VORNTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

// One row of the distinctness check. The name is not owned and must outlive the row; the tables
// here supply string literals.
struct NamedIdentity {
    const char* name;
    GUID guid;
};

#define INTERFACE_IDENTITY(I) NamedIdentity{#I, I::iid}
// For identities that are constants themselves rather than the iid member of an interface.
#define CONSTANT_IDENTITY(C) NamedIdentity{#C, C}

// Identities fixed by the host's type library and the plug-in's registration.
struct PublishedIdentity {
    const char* name;
    GUID guid;
    // Must be upper case, with hyphens and without braces, because it is also compared character
    // by character with the output of guid_text.
    const char* text;
};

// The rows that begin with 9EF896 differ only in the last two digits of the first group, for
// example 80 for ITestElement and 81 for ITestContainer, so a mix-up between them is a slip of one
// or two digits.
const PublishedIdentity kPublished[] = {
    {"IPlugIn", IPlugIn::iid, "9EF89670-AB19-11D3-9A8E-0050DA3393D8"},
    {"ITestElement", ITestElement::iid, "9EF89680-AB19-11D3-9A8E-0050DA3393D8"},
    {"ITestContainer", ITestContainer::iid, "9EF89681-AB19-11D3-9A8E-0050DA3393D8"},
    {"IConfigData", IConfigData::iid, "9EF89682-AB19-11D3-9A8E-0050DA3393D8"},
    {"ILimitData", ILimitData::iid, "9EF89688-AB19-11D3-9A8E-0050DA3393D8"},
    {"IResultData", IResultData::iid, "9EF8968F-AB19-11D3-9A8E-0050DA3393D8"},
    {"IMeasurement", IMeasurement::iid, "9EF89691-AB19-11D3-9A8E-0050DA3393D8"},
    {"ICustomControl", ICustomControl::iid, "9EF896B1-AB19-11D3-9A8E-0050DA3393D8"},
    {"IDialog", IDialog::iid, "9EF896B2-AB19-11D3-9A8E-0050DA3393D8"},
    {"IVORNTest", IVORNTest::iid, "0025C17A-DB8C-4D83-AAAD-D7344C099BB9"},
    {"VelmoTypeLib", LIBID_VelmoTypeLib, "9EF89660-AB19-11D3-9A8E-0050DA3393D8"},
    {"CVORNPlugin", CLSID_CVORNPlugin, "7C6BB59C-1E13-48CD-9822-14F2F42AA8A3"},
    {"CVORNPlugin default interface", ICVORNPlugin::iid, "9D9A51B8-F5B4-469D-B0E1-6BF910C688E6"},
    {"velmoVORN type library", LIBID_velmoVORN, "77AFDD6D-60CF-481C-9F6D-B63E1BA46CA5"},
};

// These rows take part only in the distinctness check, where they show up any identity in the
// other tables that repeats a platform one.
const NamedIdentity kPlatform[] = {
    INTERFACE_IDENTITY(IUnknown),     INTERFACE_IDENTITY(IDispatch), INTERFACE_IDENTITY(IClassFactory),
    INTERFACE_IDENTITY(IEnumVARIANT), INTERFACE_IDENTITY(IErrorInfo), INTERFACE_IDENTITY(IPictureDisp),
};

// Identities of our own making: host services, controls, framework objects, host classes and the
// plug-in's user controls.
const NamedIdentity kOwn[] = {
    INTERFACE_IDENTITY(ILanguage),
    INTERFACE_IDENTITY(IErrorService),
    INTERFACE_IDENTITY(IRegistryKey),
    INTERFACE_IDENTITY(ICommsService),
    INTERFACE_IDENTITY(ICommPortList),
    INTERFACE_IDENTITY(ICommPort),
    INTERFACE_IDENTITY(ICommMessage),
    INTERFACE_IDENTITY(IXmlTools),
    INTERFACE_IDENTITY(IXmlDocument),
    INTERFACE_IDENTITY(IXmlParser),
    INTERFACE_IDENTITY(IXmlNode),
    INTERFACE_IDENTITY(IXmlElement),
    INTERFACE_IDENTITY(IXmlNodeList),
    INTERFACE_IDENTITY(IReport),
    INTERFACE_IDENTITY(IUtilities),
    INTERFACE_IDENTITY(IElementTitle),
    INTERFACE_IDENTITY(IHostImages),
    INTERFACE_IDENTITY(XTgToolbar),
    INTERFACE_IDENTITY(ITgToolbarEvents),
    INTERFACE_IDENTITY(ITgButton),
    INTERFACE_IDENTITY(ITgStatusPanel),
    INTERFACE_IDENTITY(ITgIndicator),
    INTERFACE_IDENTITY(ITgStandardChoice),
    INTERFACE_IDENTITY(XTgContentPane),
    INTERFACE_IDENTITY(ITgPage),
    INTERFACE_IDENTITY(XTgProgressBar),
    INTERFACE_IDENTITY(XLimitView),
    INTERFACE_IDENTITY(ITestSetup),
    INTERFACE_IDENTITY(ITestElementBase),
    INTERFACE_IDENTITY(ISequenceBase),
    INTERFACE_IDENTITY(IElementInfo),
    INTERFACE_IDENTITY(IElementFilter),
    INTERFACE_IDENTITY(IStandardCollection),
    INTERFACE_IDENTITY(IStandard),
    INTERFACE_IDENTITY(ILimit),
    INTERFACE_IDENTITY(IServiceRecord),
    INTERFACE_IDENTITY(IMtiList),
    INTERFACE_IDENTITY(IMtiRecord),
    INTERFACE_IDENTITY(IMtiProperties),
    INTERFACE_IDENTITY(IMtiProperty),
    INTERFACE_IDENTITY(ICallBack),
    INTERFACE_IDENTITY(ILog),
    INTERFACE_IDENTITY(IPlugInPanel),
    INTERFACE_IDENTITY(IPlugInMenu),
    CONSTANT_IDENTITY(CLSID_Language),
    CONSTANT_IDENTITY(CLSID_ErrorService),
    CONSTANT_IDENTITY(CLSID_CommsService),
    CONSTANT_IDENTITY(CLSID_XmlTools),
    CONSTANT_IDENTITY(CLSID_Utilities),
    CONSTANT_IDENTITY(CLSID_ElementTitle),
    CONSTANT_IDENTITY(CLSID_HostImages),
    CONSTANT_IDENTITY(CLSID_RegistryKey),
    CONSTANT_IDENTITY(CLSID_XmlDocument),
    CONSTANT_IDENTITY(CLSID_TestElementBase),
    CONSTANT_IDENTITY(CLSID_SequenceBase),
    CONSTANT_IDENTITY(CLSID_StandardCollection),
    CONSTANT_IDENTITY(CLSID_Standard),
    CONSTANT_IDENTITY(CLSID_Limit),
    CONSTANT_IDENTITY(CLSID_ServiceRecord),
    CONSTANT_IDENTITY(CLSID_MtiRecord),
    CONSTANT_IDENTITY(CLSID_XTgToolbar),
    CONSTANT_IDENTITY(CLSID_XTgContentPane),
    CONSTANT_IDENTITY(CLSID_XTgProgressBar),
    CONSTANT_IDENTITY(CLSID_TgPage),
    CONSTANT_IDENTITY(CLSID_XLimitView),
    CONSTANT_IDENTITY(CLSID_XVORNTestConfiguration),
    CONSTANT_IDENTITY(CLSID_XVORNSeqConfiguration),
    CONSTANT_IDENTITY(CLSID_XDetailedResult),
};

// Joins the three tables. The published rows are converted one by one because they also carry a
// text; the other two tables already have the right type. List a new identity in exactly one
// table: a second entry would equal the first and fail the distinctness check.
std::vector<NamedIdentity> every_identity()
{
    std::vector<NamedIdentity> all;
    for (const PublishedIdentity& p : kPublished) all.push_back({p.name, p.guid});
    all.insert(all.end(), std::begin(kPlatform), std::end(kPlatform));
    all.insert(all.end(), std::begin(kOwn), std::end(kOwn));
    return all;
}

// Gives programmatic identifiers a narrow, lower-case form for comparing and printing. Each code
// unit from 0x80 up becomes a question mark, so two texts that differ only in such characters come
// out equal.
std::string lower_ascii(std::u16string_view text)
{
    std::string out;
    for (char16_t c : text) {
        const char narrow = c < 0x80 ? static_cast<char>(c) : '?';
        // std::tolower requires a value that fits in unsigned char, hence the cast before the
        // call.
        out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(narrow))));
    }
    return out;
}

} // namespace

// Checks both directions: the text is parsed and compared with the compiled-in identity, then that
// identity is printed and compared with the text.
TEST(Identities, PublishedIdentitiesMatchTheirText)
{
    for (const PublishedIdentity& row : kPublished) {
        SCOPED_TRACE(row.name);
        const auto expected = parse_guid_text(row.text);
        // Has to be an ASSERT, because the lines below dereference the optional. A row that does
        // not parse ends the test, and the rows after it are not checked.
        ASSERT_TRUE(expected.has_value()) << row.text;
        EXPECT_EQ(row.guid.Data1, expected->Data1);
        EXPECT_EQ(row.guid.Data2, expected->Data2);
        EXPECT_EQ(row.guid.Data3, expected->Data3);
        // Comparing field by field lets a failure name the part that differs.
        for (int i = 0; i < 8; ++i) EXPECT_EQ(row.guid.Data4[i], expected->Data4[i]) << "Data4[" << i << "]";
        EXPECT_EQ(guid_text(row.guid), row.text);
    }
}

// The inner loop starts at i + 1, so each pair is compared once and no row meets itself: three
// rows give the pairs 0-1, 0-2 and 1-2.
TEST(Identities, EveryIdentityIsDistinct)
{
    const std::vector<NamedIdentity> all = every_identity();
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_FALSE(all[i].guid == GUID_NULL) << all[i].name;
        for (std::size_t j = i + 1; j < all.size(); ++j)
            EXPECT_FALSE(all[i].guid == all[j].guid)
                << all[i].name << " and " << all[j].name << " share " << guid_text(all[i].guid);
    }
}

// Our own identities are random (version 4, standard variant): never hand-made, never derived
// from one another.
TEST(Identities, OwnIdentitiesAreRandomOnes)
{
    for (const NamedIdentity& row : kOwn) {
        SCOPED_TRACE(row.name);
        // The version is the top four bits of the third group: 0x4D83 >> 12 is 4 and passes, while
        // the 0x11D3 of the host's published identities would give 1.
        EXPECT_EQ(row.guid.Data3 >> 12, 4u) << guid_text(row.guid);
        // The standard variant has 10 as the top two bits of the fourth group: 0xAA & 0xC0 is
        // 0x80. The group's first digit must therefore be 8, 9, A or B.
        EXPECT_EQ(row.guid.Data4[0] & 0xC0u, 0x80u) << guid_text(row.guid);
    }
}

// Walks the host's class table once, checking the form of each programmatic identifier and then
// its uniqueness, and the uniqueness of each class identity.
TEST(HostClasses, EachClassHasItsOwnIdentityAndProgrammaticIdentifier)
{
    std::vector<std::string> progIds;
    for (const HostClass& entry : host_classes) {
        const std::string progId = lower_ascii(entry.progId);
        SCOPED_TRACE(progId);
        // "Library.Class", one full stop, both parts present.
        const auto dot = progId.find('.');
        // Stops the test when there is no full stop, since the position is used in the arithmetic
        // below and npos + 1 would wrap round to 0.
        ASSERT_NE(dot, std::string::npos);
        EXPECT_GT(dot, 0u);
        EXPECT_LT(dot + 1, progId.size());
        EXPECT_EQ(progId.find('.', dot + 1), std::string::npos);
        // Programmatic identifiers match without regard to case, so they must differ in more.
        EXPECT_EQ(std::count(progIds.begin(), progIds.end(), progId), 0);
        // Added only after the count above, so an entry never finds itself; a repeated identifier
        // is reported at its second appearance.
        progIds.push_back(progId);
        for (const HostClass& other : host_classes) {
            // An entry is recognised by its address, not its value, so two separate rows with
            // equal identities are still compared. Both loops must therefore iterate by reference.
            if (&other == &entry) continue;
            EXPECT_FALSE(entry.clsid == other.clsid) << lower_ascii(other.progId);
        }
    }
    // The plug-in's own programmatic identifiers must not occur among the host's. They pass
    // through the same lower-casing, because progIds holds lower-case text.
    for (const char16_t* own : {PROGID_CVORNPlugin, PROGID_XVORNTestConfiguration, PROGID_XVORNSeqConfiguration,
                                PROGID_XDetailedResult})
        EXPECT_EQ(std::count(progIds.begin(), progIds.end(), lower_ascii(own)), 0) << lower_ascii(own);
}

TEST(HostClasses, PluginIsRegisteredAsLibraryDotClass)
{
    // The u16string conversions make this a comparison of characters rather than of pointers.
    // Unlike the test above, upper and lower case count here.
    EXPECT_EQ(std::u16string(PROGID_CVORNPlugin), std::u16string(PLUGIN_LIBRARY_NAME) + u".CVORNPlugin");
    EXPECT_EQ(std::u16string(LIBRARY_DESCRIPTION_velmoVORN), u"velmo VORN plug-in");
}
