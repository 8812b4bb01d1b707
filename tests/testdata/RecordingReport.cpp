/*
 * Writes each call down as a line of text before it answers, so tests can compare the whole
 * sequence with expected strings. The settings and AddTable do nothing more than that and succeed.
 * The width query and the translation answer from values a test has set beforehand. The spacing
 * and order of words in a line matter, because tests compare them exactly.
 */
#include "RecordingReport.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Conversions.h"

#include <string_view>

namespace {

std::string utf8(BSTR text)
{
    return automation::toUtf8(Bstr(text).view());
}

} // namespace

HRESULT RecordingReport::put_TableFormat(LONG lFormat)
{
    m_calls.push_back("TableFormat " + std::to_string(lFormat));
    return S_OK;
}

HRESULT RecordingReport::get_Width(LONG lWhat, LONG* pVal)
{
    m_calls.push_back("Width " + std::to_string(lWhat));
    // A failing query is still recorded, and it leaves the output untouched, so the caller must
    // not read it.
    if (m_widthFails) return E_FAIL;
    *pVal = m_width;
    return S_OK;
}

HRESULT RecordingReport::put_TableBorder(SHORT iBorder)
{
    m_calls.push_back("TableBorder " + std::to_string(iBorder));
    return S_OK;
}

HRESULT RecordingReport::put_TableSpacing(LONG lSpacing)
{
    m_calls.push_back("TableSpacing " + std::to_string(lSpacing));
    return S_OK;
}

HRESULT RecordingReport::AddTable(BSTR* psColumns, BSTR* psHeader, BSTR* psRows, LONG lOption1, LONG lOption2,
                                  LONG lOption3)
{
    m_calls.push_back("AddTable " + utf8(*psColumns) + " " + utf8(*psHeader) + " " + utf8(*psRows) + " " +
                      std::to_string(lOption1) + " " + std::to_string(lOption2) + " " + std::to_string(lOption3));
    return S_OK;
}

HRESULT RecordingReport::Translate(BSTR sSection, BSTR sKey, VARIANT*, BSTR* psText)
{
    m_calls.push_back("Translate " + utf8(sSection) + " " + utf8(sKey));
    const std::u16string key = Bstr(sKey).str();
    std::u16string text;
    if (auto found = m_texts.find(key); found != m_texts.end()) {
        text = found->second;
    } else {
        // "20999::Mains" has its separator at 5, so the text starts at 7: "Mains". A key without
        // separator is returned whole.
        const std::size_t separator = key.find(u"::");
        text = separator == std::u16string::npos ? key : key.substr(separator + 2);
    }
    *psText = Bstr(text).detach();
    return S_OK;
}
