/*
 * Fills and reads an instrument record through COM calls. Initialize and SetData copy the caller's
 * text into the members, and the text getters return new strings through copyText. AddProperty
 * creates the property collection on first use and then passes each pair to it.
 */
#include "workbench/framework/MtiRecord.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Errors.h"
#include "platform/automation/Runtime.h"

#include <string_view>

namespace workbench {

namespace {

std::u16string_view textOf(BSTR text) noexcept
{
    // This is a view into the caller's BSTR, not a copy, so it must not outlive that string.
    return text ? std::u16string_view(text, SysStringLen(text)) : std::u16string_view();
}

HRESULT copyText(const std::u16string& text, BSTR* pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    return guarded([&] { *pVal = Bstr(text).detach(); });
}

} // namespace

HRESULT STDMETHODCALLTYPE MtiRecord::get_PlugInID(BSTR* pVal) { return copyText(m_plugInId, pVal); }

HRESULT STDMETHODCALLTYPE MtiRecord::get_ID(LONG* pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = m_id;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE MtiRecord::get_Type(BSTR* pVal) { return copyText(m_type, pVal); }

HRESULT STDMETHODCALLTYPE MtiRecord::get_SerialNumber(BSTR* pVal) { return copyText(m_serialNumber, pVal); }

HRESULT STDMETHODCALLTYPE MtiRecord::get_FirmwareVersion(BSTR* pVal) { return copyText(m_firmwareVersion, pVal); }

HRESULT STDMETHODCALLTYPE MtiRecord::get_Properties(IMtiProperties** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    // The temporary ComPtr takes a reference and detach passes it to the caller, who must release
    // it; the record keeps its own.
    if (m_properties) *pVal = ComPtr<IMtiProperties>(m_properties.get()).detach();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE MtiRecord::Initialize(BSTR sPlugInID, LONG lID)
{
    return guarded([&] {
        // The text goes first: if copying it throws, m_id has not changed yet.
        m_plugInId = textOf(sPlugInID);
        m_id = lID;
    });
}

HRESULT STDMETHODCALLTYPE MtiRecord::SetData(BSTR sType, BSTR sSerialNumber, BSTR sFirmwareVersion)
{
    return guarded([&] {
        m_type = textOf(sType);
        m_serialNumber = textOf(sSerialNumber);
        m_firmwareVersion = textOf(sFirmwareVersion);
    });
}

HRESULT STDMETHODCALLTYPE MtiRecord::AddProperty(BSTR sName, BSTR sValue)
{
    return guarded([&] {
        if (!m_properties) m_properties = make<MtiProperties>();
        m_properties->set(textOf(sName), textOf(sValue));
    });
}

} // namespace workbench
