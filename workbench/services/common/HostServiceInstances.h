// The host service accessor: the one shared instance of each global service of this process
// (language, errors, comms, XML tools, utilities, element title, host images), made on first use.
//
// Every creation of a global service's class answers this instance, so the plug-in and the
// workbench share it. The instances are released by releaseAll(), which revokeHostClasses() calls;
// a host calls that before its QApplication ends, so that no service outlives the toolkit.
#pragma once

#include "platform/automation/ComObject.h"

#include <map>
#include <typeindex>
#include <typeinfo>

namespace workbench {

class HostServiceInstances {
public:
    // The shared instance of service class T (made with make<T>() when there is none yet).
    template <class T>
    static ComPtr<T> instance()
    {
        Slot& slot = slotFor(typeid(T));
        if (!slot.owner) {
            ComPtr<T> made = make<T>();
            slot.object = made.get();
            slot.owner = ComPtr<IUnknown>(made->identity());
        }
        return ComPtr<T>(static_cast<T*>(slot.object));
    }

    // Whether a shared instance of T exists now.
    template <class T>
    static bool exists()
    {
        return static_cast<bool>(slotFor(typeid(T)).owner);
    }

    // Drops every shared instance; objects still referenced elsewhere live on until released.
    static void releaseAll() noexcept;

private:
    struct Slot {
        ComPtr<IUnknown> owner;
        void* object = nullptr;
    };
    static Slot& slotFor(std::type_index type);
    static std::map<std::type_index, Slot>& instanceTable();
};

} // namespace workbench
