// The process-wide table of classes: factories registered in this process, names registered in
// this process, and the in-process servers loaded through the registry store.
#pragma once

#include "ComPtr.h"
#include "Runtime.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Orders names without regard to ASCII case, as the registry matches ProgIDs.
struct CaseInsensitiveLess {
    using is_transparent = void;
    bool operator()(std::u16string_view a, std::u16string_view b) const noexcept;
};

class ClassTable {
public:
    static ClassTable& instance();

    // The registration number, never 0.
    DWORD registerFactory(const CLSID& clsid, IUnknown* factory);
    bool revokeFactory(DWORD registration);

    void registerProgId(std::u16string_view progId, const CLSID& clsid);
    void unregisterProgId(std::u16string_view progId);

    // The class object for clsid: a registered factory first, else the in-process server named
    // in the registry store.
    HRESULT classObject(const CLSID& clsid, REFIID riid, void** ppv);
    HRESULT classFromProgId(std::u16string_view progId, CLSID& clsid);

    // Unloads the loaded servers whose DllCanUnloadNow answers S_OK.
    void freeUnusedLibraries();

    ClassTable(const ClassTable&) = delete;
    ClassTable& operator=(const ClassTable&) = delete;

private:
    struct Registration {
        DWORD number;
        CLSID clsid;
        ComPtr<IUnknown> factory;
    };
    struct Library {
        std::string path;
        void* handle;
        DllGetClassObjectFn getClassObject;
        DllCanUnloadNowFn canUnloadNow;
    };

    ClassTable() = default;
    ~ClassTable() = default;

    HRESULT serverClassObject(const CLSID& clsid, REFIID riid, void** ppv);
    HRESULT loadLibrary(const std::string& path, Library*& library);

    std::vector<Registration> m_factories;
    DWORD m_nextRegistration = 1;
    std::map<std::u16string, CLSID, CaseInsensitiveLess> m_progIds;
    // Loaded servers stay loaded until they say they can be unloaded; none is unloaded at exit,
    // when objects of theirs may still be referenced.
    std::vector<Library> m_libraries;
};
