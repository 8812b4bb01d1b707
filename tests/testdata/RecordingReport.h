// A report that records, in order, every call the records make on it. Its translation answers the
// default text of a key (the part after "::") unless a test gives it another text.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/HostServices.h"

#include <map>
#include <string>
#include <vector>

class RecordingReport : public ComObject<RecordingReport, IReport> {
public:
    explicit RecordingReport(LONG width = 9760) : m_width(width) {}

    HRESULT STDMETHODCALLTYPE put_TableFormat(LONG lFormat) override;
    HRESULT STDMETHODCALLTYPE get_Width(LONG lWhat, LONG* pVal) override;
    HRESULT STDMETHODCALLTYPE put_TableBorder(SHORT iBorder) override;
    HRESULT STDMETHODCALLTYPE put_TableSpacing(LONG lSpacing) override;
    HRESULT STDMETHODCALLTYPE AddTable(BSTR* psColumns, BSTR* psHeader, BSTR* psRows, LONG lOption1, LONG lOption2,
                                       LONG lOption3) override;
    HRESULT STDMETHODCALLTYPE Translate(BSTR sSection, BSTR sKey, VARIANT* avArgs, BSTR* psText) override;

    // The calls so far, one line each: "Width 10", "TableFormat 7", "TableBorder 0",
    // "TableSpacing 1", "AddTable <columns> <header> <rows> 0 0 0", "Translate VORN <key>".
    const std::vector<std::string>& calls() const noexcept { return m_calls; }
    void translateAs(const std::u16string& key, const std::u16string& text) { m_texts[key] = text; }
    void failWidth() noexcept { m_widthFails = true; }

protected:
    ~RecordingReport() override = default;

private:
    LONG m_width;
    bool m_widthFails = false;
    std::map<std::u16string, std::u16string> m_texts;
    std::vector<std::string> m_calls;
};
