// A plug-in that makes the plug-in's tests and sequences as the catalogue makes them, so that the
// host's loader can make the children of a stored sequence before the catalogue exists.
#pragma once

#include "ExecutionTestSupport.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/ComObject.h"
#include "velmoVORN/host/HostContract.h"

// Apart from its identifier, its flags and CreateTest, it answers with null or plain success.
// CreateTest builds real elements through the execution_test helpers.
class FakePlugIn : public ComObject<FakePlugIn, IPlugIn> {
public:
    // Counts the CreateTest calls that got past the pointer check, including those whose element
    // could not be made.
    int created = 0;

    HRESULT STDMETHODCALLTYPE get_ID(BSTR* pVal) override
    {
        // detach gives up the string without freeing it; the caller owns it from here on.
        if (!pVal) return E_POINTER;
        *pVal = Bstr(u"VORN(IN)").detach();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Icon(LONG, LONG, LONG, IPictureDisp** pVal) override { return none(pVal); }
    HRESULT STDMETHODCALLTYPE get_Name(BSTR* pVal) override { return none(pVal); }
    HRESULT STDMETHODCALLTYPE get_Flags(LONG* pVal) override
    {
        if (!pVal) return E_POINTER;
        *pVal = 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Setup(IPlugInPanel** pVal) override { return none(pVal); }
    HRESULT STDMETHODCALLTYPE get_ControlPanel(IPlugInPanel** pVal) override { return none(pVal); }
    HRESULT STDMETHODCALLTYPE get_Tests(ITestContainer** pVal) override { return none(pVal); }
    HRESULT STDMETHODCALLTYPE get_Version(BSTR* pVal) override { return none(pVal); }
    HRESULT STDMETHODCALLTYPE get_PlugInMenu(IPlugInMenu** pVal) override { return none(pVal); }
    HRESULT STDMETHODCALLTYPE Initialize(ILog*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE CreateTest(LONG iTestID, ITestElement** pVal) override
    {
        // The output is cleared first, so the E_FAIL paths below leave null behind.
        if (!pVal) return E_POINTER;
        *pVal = nullptr;
        ++created;
        // Multiples of 100 become sequences and other numbers single tests: 600 % 100 is 0 and
        // gives a sequence, 610 % 100 is 10 and gives a test.
        if (iTestID % 100 == 0) {
            ComPtr<CVORNSequence> sequence = execution_test::newSequence(iTestID);
            // copy_to gives the caller a reference of its own, so the object outlives the local
            // pointer. A null pointer here has already been reported by the helper.
            return sequence ? ComPtr<ITestElement>(sequence->interface<ITestElement>()).copy_to(pVal) : E_FAIL;
        }
        ComPtr<CVORNTestElement> test = execution_test::newTest(iTestID);
        return test ? ComPtr<ITestElement>(test->interface<ITestElement>()).copy_to(pVal) : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE CreateDUTData(IConfigData** pVal) override { return none(pVal); }

protected:
    ~FakePlugIn() override = default;

private:
    template <class T>
    static HRESULT none(T** pVal)
    {
        if (!pVal) return E_POINTER;
        *pVal = nullptr;
        return S_OK;
    }
};
