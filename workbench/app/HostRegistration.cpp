/*
 * Registers the host's classes with COM for this process and takes them back. registerHostClasses
 * walks a fixed table and has registerOne make, register and record a factory for each row;
 * revokeHostClasses undoes what was recorded. The shared list of registrations doubles as the
 * state: while it holds entries, the classes count as registered. COM must be initialised on the
 * calling thread before registration.
 */
#include "workbench/app/HostRegistration.h"

#include "workbench/controls/LimitView.h"
#include "workbench/controls/TgContentPane.h"
#include "workbench/controls/TgPage.h"
#include "workbench/controls/TgProgressBar.h"
#include "workbench/controls/TgToolbar.h"
#include "workbench/framework/Limit.h"
#include "workbench/framework/MtiRecord.h"
#include "workbench/framework/SequenceBase.h"
#include "workbench/framework/ServiceRecord.h"
#include "workbench/framework/Standard.h"
#include "workbench/framework/StandardCollection.h"
#include "workbench/framework/TestElementBase.h"
#include "workbench/inspection/HostElements.h"
#include "workbench/services/comms/CommsService.h"
#include "workbench/services/errors/ErrorService.h"
#include "workbench/services/errors/IgnoredFailureLog.h"
#include "workbench/services/language/Language.h"
#include "workbench/services/utility/ElementTitle.h"
#include "workbench/services/utility/HostImages.h"
#include "workbench/services/utility/RegistryKey.h"
#include "workbench/services/utility/Utilities.h"
#include "workbench/services/xml/XmlDocument.h"
#include "workbench/services/xml/XmlTools.h"

#include "platform/automation/Errors.h"
#include "platform/automation/Runtime.h"
#include "velmoVORN/host/HostClasses.h"

#include <vector>

namespace workbench {

namespace {

// The last field decides what a creation yields: sharedObject hands out the one instance kept by
// HostServiceInstances, newObjects makes a fresh object. Rows are registered from top to bottom.
constexpr HostClassEntry host_class_table[] = {
    // Global services.
    {CLSID_Language, PROGID_Language, &sharedObject<Language>},
    {CLSID_ErrorService, PROGID_ErrorService, &sharedObject<ErrorService>},
    {CLSID_CommsService, PROGID_CommsService, &sharedObject<CommsService>},
    {CLSID_XmlTools, PROGID_XmlTools, &sharedObject<XmlTools>},
    {CLSID_Utilities, PROGID_Utilities, &sharedObject<Utilities>},
    {CLSID_ElementTitle, PROGID_ElementTitle, &sharedObject<ElementTitle>},
    {CLSID_HostImages, PROGID_HostImages, &sharedObject<HostImages>},
    // Objects made anew for each use.
    {CLSID_RegistryKey, PROGID_RegistryKey, &newObjects<RegistryKey>},
    {CLSID_XmlDocument, PROGID_XmlDocument, &newObjects<XmlDocument>},
    // Test framework objects.
    {CLSID_MtiRecord, PROGID_MtiRecord, &newObjects<MtiRecord>},
    {CLSID_TestElementBase, PROGID_TestElementBase, &newObjects<TestElementBase>},
    {CLSID_SequenceBase, PROGID_SequenceBase, &newObjects<SequenceBase>},
    {CLSID_StandardCollection, PROGID_StandardCollection, &newObjects<StandardCollection>},
    {CLSID_Standard, PROGID_Standard, &newObjects<Standard>},
    {CLSID_Limit, PROGID_Limit, &newObjects<Limit>},
    {CLSID_ServiceRecord, PROGID_ServiceRecord, &newObjects<ServiceRecord>},
    // The host's own elements, beside the plug-ins' tests.
    {CLSID_HostElements, PROGID_HostElements, &newObjects<HostElements>},
    // Host controls.
    {CLSID_XLimitView, PROGID_XLimitView, &newObjects<LimitView>},
    {CLSID_XTgProgressBar, PROGID_XTgProgressBar, &newObjects<TgProgressBar>},
    // The test guide's host controls.
    {CLSID_XTgToolbar, PROGID_XTgToolbar, &newObjects<TgToolbar>},
    {CLSID_XTgContentPane, PROGID_XTgContentPane, &newObjects<TgContentPane>},
    {CLSID_TgPage, PROGID_TgPage, &newObjects<TgPage>},
};

struct Registration {
    // The cookie is what CoRevokeClassObject needs to find the registration again. The identifier
    // is a pointer into the table, which lives as long as the process.
    DWORD cookie;
    const char16_t* progId;
};

// The registrations of this process, kept for revokeHostClasses.
std::vector<Registration>& registrations()
{
    static std::vector<Registration> made;
    return made;
}

HRESULT registerOne(const HostClassEntry& entry)
{
    return guarded([&] {
        // This reference ends with the block; COM holds its own on the factory until the class is
        // revoked.
        const ComPtr<IUnknown> factory = entry.factory();
        DWORD cookie = 0;
        THROW_IF_FAILED(CoRegisterClassObject(entry.clsid, factory.get(), CLSCTX_INPROC_SERVER,
                                              REGCLS_MULTIPLEUSE, &cookie));
        // Recorded before the programmatic identifier is registered: if that step throws, the
        // clean-up still finds the cookie and can revoke the class object.
        registrations().push_back({cookie, entry.progId});
        automation::registerProgId(std::u16string_view(entry.progId), entry.clsid);
    });
}

} // namespace

std::span<const HostClassEntry> hostClassTable() noexcept { return host_class_table; }

HRESULT registerHostClasses()
{
    // A failed attempt empties the list again, so a later call starts afresh instead of stopping
    // here.
    if (!registrations().empty()) return S_OK;
    IgnoredFailureLog::install();
    for (const HostClassEntry& entry : host_class_table) {
        const HRESULT hr = registerOne(entry);
        if (FAILED(hr)) {
            // Takes back the rows registered so far; the caller gets the code of the row that
            // failed.
            revokeHostClasses();
            return hr;
        }
    }
    return S_OK;
}

void revokeHostClasses() noexcept
{
    // Failures are ignored one by one, so a class that cannot be revoked does not keep the rest
    // registered. With nothing recorded the loop is skipped, but the steps after it still run.
    for (const Registration& registration : registrations()) {
        ignore_failure(CoRevokeClassObject(registration.cookie));
        ignore_failure(guarded([&] { automation::unregisterProgId(std::u16string_view(registration.progId)); }));
    }
    registrations().clear();
    // Shared instances go after their factories are revoked; a creation through COM in between
    // could otherwise bring a service back.
    HostServiceInstances::releaseAll();
    IgnoredFailureLog::remove();
}

} // namespace workbench
