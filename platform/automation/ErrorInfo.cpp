/*
 * Hands out the GUID and the two texts given at construction, each text as a new copy. Text
 * out-parameters are nulled before copying, so a copy that throws leaves null there and guarded
 * returns the failure code.
 */
#include "ErrorInfo.h"

ErrorInfo::ErrorInfo(const GUID& guid, std::u16string_view source, std::u16string_view description)
    : m_guid(guid), m_source(source), m_description(description)
{
}

HRESULT ErrorInfo::GetGUID(GUID* pGUID)
{
    if (!pGUID) return E_POINTER;
    *pGUID = m_guid;
    return S_OK;
}

HRESULT ErrorInfo::GetSource(BSTR* pBstrSource)
{
    if (!pBstrSource) return E_POINTER;
    *pBstrSource = nullptr;
    return guarded([&] { *pBstrSource = m_source.copy(); });
}

HRESULT ErrorInfo::GetDescription(BSTR* pBstrDescription)
{
    if (!pBstrDescription) return E_POINTER;
    *pBstrDescription = nullptr;
    return guarded([&] { *pBstrDescription = m_description.copy(); });
}

// No help file is kept: the call succeeds with a null BSTR, which counts as an empty string.
HRESULT ErrorInfo::GetHelpFile(BSTR* pBstrHelpFile)
{
    if (!pBstrHelpFile) return E_POINTER;
    *pBstrHelpFile = nullptr;
    return S_OK;
}

HRESULT ErrorInfo::GetHelpContext(DWORD* pdwHelpContext)
{
    if (!pdwHelpContext) return E_POINTER;
    *pdwHelpContext = 0;
    return S_OK;
}
