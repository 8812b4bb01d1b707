// The class factory of CLSID_Language: every creation answers the one Language of the process,
// loaded with the current language on first use and kept as long as the factory lives.
#pragma once

#include "platform/automation/ComObject.h"
#include "workbench/services/Language.h"

namespace workbench {

class LanguageFactory : public ComObject<LanguageFactory, IClassFactory> {
public:
    LanguageFactory() = default;

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv) override;
    HRESULT STDMETHODCALLTYPE LockServer(int) override { return S_OK; }

protected:
    ~LanguageFactory() override = default;

private:
    ComPtr<Language> m_language;
};

} // namespace workbench
