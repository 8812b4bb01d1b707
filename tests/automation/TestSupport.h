// Shared pieces of the runtime's tests: a fixture that proves no object leaked, and a counting fake.
#pragma once

#include "platform/automation/ComObjectCounter.h"
#include "platform/automation/Errors.h"
#include "platform/automation/Interfaces.h"

#include <gtest/gtest.h>

class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        automation::clearErrorInfo();
        m_liveAtStart = ComObjectCounter::live();
    }
    void TearDown() override
    {
        automation::clearErrorInfo();
        EXPECT_EQ(ComObjectCounter::live(), m_liveAtStart) << "runtime objects leaked";
    }

private:
    long m_liveAtStart = 0;
};

struct IOtherFake : IUnknown {
    static constexpr IID iid = make_guid("0D6E2A10-7C3B-4F58-A1E9-5B4C2D7E8F01");
};

// An object on the stack that counts what is done to its reference count.
class CountingFake final : public IOtherFake {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (!(riid == IUnknown::iid) && !(riid == IOtherFake::iid)) return E_NOINTERFACE;
        *ppv = static_cast<IOtherFake*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override
    {
        ++addRefs;
        return ++refs;
    }
    ULONG STDMETHODCALLTYPE Release() override
    {
        ++releases;
        return --refs;
    }

    ULONG refs = 1;
    int addRefs = 0;
    int releases = 0;
};
