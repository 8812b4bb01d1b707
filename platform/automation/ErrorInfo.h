// The error information object that travels beside a failing call.
#pragma once

#include "Bstr.h"
#include "ComObject.h"

// Holds one error's GUID, source and description, filled by the constructor and afterwards only
// read through the IErrorInfo getters.
class ErrorInfo : public ComObject<ErrorInfo, IErrorInfo> {
public:
    ErrorInfo(const GUID& guid, std::u16string_view source, std::u16string_view description);

    HRESULT STDMETHODCALLTYPE GetGUID(GUID* pGUID) override;
    HRESULT STDMETHODCALLTYPE GetSource(BSTR* pBstrSource) override;
    HRESULT STDMETHODCALLTYPE GetDescription(BSTR* pBstrDescription) override;
    HRESULT STDMETHODCALLTYPE GetHelpFile(BSTR* pBstrHelpFile) override;
    HRESULT STDMETHODCALLTYPE GetHelpContext(DWORD* pdwHelpContext) override;

protected:
    // Protected, so outside code can neither delete an instance directly nor place one on the
    // stack.
    ~ErrorInfo() override = default;

private:
    GUID m_guid;
    Bstr m_source;
    Bstr m_description;
};
