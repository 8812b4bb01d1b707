// IVORNTest: the plug-in's own run-control interface, implemented by its tests and sequences and
// called by its test guide window and its sequences (the host never calls it). Declared in the
// plug-in's type library beside the host contract, with a fixed identity and slot order.
#pragma once

#include "velmoVORN/host/HostContract.h"

struct IVORNTest : IDispatch {
    static constexpr IID iid = make_guid("0025C17A-DB8C-4D83-AAAD-D7344C099BB9");
    // 0
    virtual HRESULT STDMETHODCALLTYPE get_ExpectedUnits(BSTR* pVal) = 0;
    // 1
    virtual HRESULT STDMETHODCALLTYPE put_ExpectedUnits(BSTR sExpectedUnits) = 0;
    // 2; True while the object holds no tester session.
    virtual HRESULT STDMETHODCALLTYPE get_Stopped(VARIANT_BOOL* pVal) = 0;
    // 3
    virtual HRESULT STDMETHODCALLTYPE AbortTest() = 0;
    // 4
    virtual HRESULT STDMETHODCALLTYPE NATest() = 0;
    // 5
    virtual HRESULT STDMETHODCALLTYPE NextTest() = 0;
    // 6
    virtual HRESULT STDMETHODCALLTYPE PrevTest() = 0;
    // 7
    virtual HRESULT STDMETHODCALLTYPE RunTest() = 0;
    // 8
    virtual HRESULT STDMETHODCALLTYPE SkipTest() = 0;
    // 9
    virtual HRESULT STDMETHODCALLTYPE StopTest() = 0;
    // 10; VTI is the tester session (a CVORNInstrument) and frmTestGuide the guide window (an
    // FTestGuide): plug-in classes, passed as IUnknown* (our choice) and recognised by a
    // QueryInterface for their class identity. Either may be null.
    virtual HRESULT STDMETHODCALLTYPE InitAutoRun(IUnknown* VTI, IUnknown* frmTestGuide, ITestSetup* itsSetup) = 0;
    // 11
    virtual HRESULT STDMETHODCALLTYPE ResetAutoRun() = 0;

protected:
    ~IVORNTest() = default;
};
