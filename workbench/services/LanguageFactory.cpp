/*
 * Creates the shared language object on the first request that passes the checks and answers later
 * ones from it, so the current language is loaded once.
 */
#include "workbench/services/LanguageFactory.h"

#include "platform/automation/Errors.h"

namespace workbench {

HRESULT STDMETHODCALLTYPE LanguageFactory::CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv)
{
    return guarded([&]() -> HRESULT {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (pUnkOuter) return CLASS_E_NOAGGREGATION;
        if (!m_language) m_language = make<Language>(LanguageCatalog::current());
        return m_language->QueryInterface(riid, ppv);
    });
}

} // namespace workbench
