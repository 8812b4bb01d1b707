// The interface and identities of the test server's one class.
#pragma once

#include "platform/automation/Interfaces.h"

// Callers that use the vtable directly depend on Add coming before get_Name.
struct ITestAdder : IDispatch {
    static constexpr IID iid = make_guid("8E1F3C52-6A0B-4D1E-9B27-3F5C8A1D2E40");
    virtual HRESULT STDMETHODCALLTYPE Add(LONG a, LONG b, LONG* sum) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Name(BSTR* name) = 0;

protected:
    ~ITestAdder() = default;
};

// Differs from the interface's iid in the last digit only, 41 against 40, so the two are easily
// confused.
inline constexpr CLSID CLSID_TestAdder = make_guid("8E1F3C52-6A0B-4D1E-9B27-3F5C8A1D2E41");
inline constexpr char16_t ProgId_TestAdder[] = u"VelmoTest.Adder";
