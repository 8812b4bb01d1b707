/*
 * Presents the plug-in to its host: identity, icons, version and the tree of tests. The
 * constructor puts a bare sequence in m_root, and Initialize() replaces it with the catalogue
 * built from the template data if that succeeds. get_Tests() hands out that root, while
 * CreateTest() searches it and returns a clone of the element found.
 */
#include "velmoVORN/plugin/CVORNPlugin.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Errors.h"
#include "velmoVORN/common/BitmapResources.h"
#include "velmoVORN/common/RecordSupport.h"
#include "velmoVORN/execution/CVORNSequence.h"
#include "velmoVORN/plugin/CatalogueBuilder.h"
#include "velmoVORN/plugin/IconNames.h"

#include <charconv>
#include <vector>

namespace {

// The null result of the operations that the plug-in does not offer.
template <class T>
HRESULT none(T** pVal) noexcept
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    return S_OK;
}

HRESULT text(std::u16string_view value, BSTR* pVal) noexcept
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    return guarded([&] { *pVal = Bstr(value).detach(); });
}

} // namespace

CVORNPlugin::CVORNPlugin()
{
    ComPtr<CVORNSequence> root;
    THROW_IF_FAILED(CVORNSequence::Create(root));
    // Gives get_Tests() a container to return before Initialize() has run, or when the catalogue
    // cannot be built.
    m_root.reset(root->interface<ITestContainer>());
}

HRESULT CVORNPlugin::get_ID(BSTR* pVal) { return text(PlugInID, pVal); }

HRESULT CVORNPlugin::get_Icon(LONG lTestID, LONG eisSize, LONG, IPictureDisp** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    try {
        const std::u16string name = IconNames::name(lTestID, eisSize);
        if (!name.empty()) *pVal = BitmapResources::picture(name).detach();
    } catch (...) {
        // No icon: the host shows none.
    }
    return S_OK;
}

HRESULT CVORNPlugin::get_Name(BSTR* pVal) { return text(m_name, pVal); }

HRESULT CVORNPlugin::get_Flags(LONG* pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = m_flags;
    return S_OK;
}

HRESULT CVORNPlugin::get_Setup(IPlugInPanel** pVal) { return none(pVal); }

HRESULT CVORNPlugin::get_ControlPanel(IPlugInPanel** pVal) { return none(pVal); }

HRESULT CVORNPlugin::get_Tests(ITestContainer** pVal) { return m_root.copy_to(pVal); }

HRESULT CVORNPlugin::get_Version(BSTR* pVal) { return text(versionText(VELMOVORN_VERSION), pVal); }

HRESULT CVORNPlugin::get_PlugInMenu(IPlugInMenu** pVal) { return none(pVal); }

HRESULT CVORNPlugin::Initialize(ILog*)
{
    // The host may drop its last reference to the plug-in while a service it calls runs.
    const ComPtr<CVORNPlugin> self = selfRef();
    try {
        m_name = testdata::languageText(DisplayNameKey);
    } catch (...) {
        // A failed lookup costs only the name; the catalogue is still built.
        m_name.clear();
    }
    m_flags = 1;
    buildCatalogue();
    return S_OK;
}

void CVORNPlugin::buildCatalogue() noexcept
{
    std::u16string templateData;
    HRESULT hr = CatalogueBuilder::readTemplateData(templateData);
    // Only S_OK counts as data read. Another success code keeps the present root and is not
    // reported, as the check at the end reports failures alone.
    if (hr == S_OK) {
        ComPtr<ITestContainer> built;
        hr = CatalogueBuilder::build(templateData, built);
        // The root is replaced only by a finished catalogue, so a failed build leaves the former
        // one in place.
        if (hr == S_OK && built) m_root = std::move(built);
    }
    if (FAILED(hr)) CatalogueBuilder::reportPending(hr);
}

HRESULT CVORNPlugin::CreateTest(LONG iTestID, ITestElement** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    ComPtr<ITestElement> found;
    // An unknown ID or a failed clone still returns S_OK, with a null element; the host has to
    // test the pointer.
    if (m_root && SUCCEEDED(m_root->FindElement(iTestID, found.put())) && found) {
        ComPtr<ITestElement> clone;
        if (SUCCEEDED(found->Clone(clone.put()))) *pVal = clone.detach();
    }
    // No error reaches the host from here.
    automation::clearErrorInfo();
    return S_OK;
}

HRESULT CVORNPlugin::CreateDUTData(IConfigData** pVal) { return none(pVal); }

HRESULT CVORNPlugin::Cast_ITestContainer(ITestContainer* itc, ITestContainer** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = itc;
    // The caller receives the same object with a reference of its own to release.
    if (itc) itc->AddRef();
    return S_OK;
}

std::u16string CVORNPlugin::versionText(std::string_view moduleVersion)
{
    std::vector<unsigned long> parts;
    const char* position = moduleVersion.data();
    const char* end = position + moduleVersion.size();
    while (position != end) {
        unsigned long part = 0;
        const auto [next, error] = std::from_chars(position, end, part);
        // Signs, spaces and empty parts such as in "1..2" fail here, as does a number too large
        // for the type.
        if (error != std::errc() || next == position) return {};
        parts.push_back(part);
        position = next;
        if (position != end && *position++ != '.') return {};
        // The separator has just been consumed, so without this test "1.2.3.4." would end the loop
        // with four parts and pass.
        if (position == end && moduleVersion.back() == '.') return {};
    }
    if (parts.size() != 4) return {};
    const std::string joined = std::to_string(parts[0]) + '.' + std::to_string(parts[1]) + '.' + std::to_string(parts[3]);
    // The text holds only digits and dots, so widening it character by character is exact.
    return std::u16string(joined.begin(), joined.end());
}
