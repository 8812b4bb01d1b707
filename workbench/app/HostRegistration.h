// The workbench's start-up call: registers every class of the stand-in host with the automation
// runtime, so that the plug-in creates host objects by class identity (CoCreateInstance) or
// programmatic identifier (CLSIDFromProgID) exactly as it would in the real host. The velmo
// application and the tests call it once before they load or use the plug-in.
//
// Adding a class (services, framework objects, controls) is one row in the table host_class_table
// of HostRegistration.cpp, plus the include of the class's header there:
//     {CLSID_Thing, PROGID_Thing, &newObjects<Thing>},        // a new object for each creation
//     {CLSID_Service, PROGID_Service, &sharedObject<Service>}, // a global service: one instance
//     {CLSID_Other, PROGID_Other, &ownFactory<OtherFactory>},  // a class factory of its own
// Thing and Service must be ComObjects constructible without arguments; OtherFactory a ComObject
// implementing IClassFactory, constructible without arguments. The identities are those of
// velmoVORN/host/HostClasses.h.
#pragma once

#include "workbench/services/common/HostClassFactory.h"
#include "workbench/services/common/HostServiceInstances.h"

#include <span>

namespace workbench {

// Makes the class factory that is registered for a class.
using HostFactoryMaker = ComPtr<IUnknown> (*)();

struct HostClassEntry {
    CLSID clsid;
    const char16_t* progId;
    HostFactoryMaker factory;
};

template <class T>
HRESULT createNew(REFIID riid, void** ppv)
{
    return make<T>()->QueryInterface(riid, ppv);
}

template <class T>
HRESULT createShared(REFIID riid, void** ppv)
{
    return HostServiceInstances::instance<T>()->QueryInterface(riid, ppv);
}

template <class T>
ComPtr<IUnknown> newObjects()
{
    return ComPtr<IUnknown>(make<HostClassFactory>(&createNew<T>)->identity());
}

template <class T>
ComPtr<IUnknown> sharedObject()
{
    return ComPtr<IUnknown>(make<HostClassFactory>(&createShared<T>)->identity());
}

template <class F>
ComPtr<IUnknown> ownFactory()
{
    return ComPtr<IUnknown>(make<F>()->identity());
}

// Every class the workbench registers.
std::span<const HostClassEntry> hostClassTable() noexcept;

// Registers a factory and the programmatic identifier of every class of the table. Calling it
// again while registered does nothing; after a failure nothing stays registered.
HRESULT registerHostClasses();

// Revokes the registrations (their factories go with them) and releases the shared service
// instances. A host calls it before its QApplication ends.
void revokeHostClasses() noexcept;

} // namespace workbench
