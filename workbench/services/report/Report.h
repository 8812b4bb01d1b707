// The host's report builder (IReport) over a ReportDocument.
//
// The table settings (5 TableFormat, 16 TableBorder, 20 TableSpacing) are recorded with the table
// that follows them; AddTable (29) adds the three mark-up texts and its three numbers; the width
// query (11) answers the page width for 10 (ReportDocument::pageWidthQuery) and fails with
// E_INVALIDARG for any other question; Translate (36) asks the language service it was given, else
// the host's global one (CLSID_Language), else answers the English default texts.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/HostServices.h"
#include "workbench/services/report/ReportDocument.h"

namespace workbench {

class Report : public ComObject<Report, IReport> {
public:
    static constexpr GUID class_id = make_guid("BA1C02AB-134C-45E6-8901-47AC3408EFE1");

    explicit Report(ComPtr<ILanguage> language = {}, int pageWidth = ReportDocument::standardPageWidth)
        : language_(std::move(language)), document_(pageWidth)
    {
    }

    HRESULT STDMETHODCALLTYPE put_TableFormat(LONG lFormat) override;
    HRESULT STDMETHODCALLTYPE get_Width(LONG lWhat, LONG* pVal) override;
    HRESULT STDMETHODCALLTYPE put_TableBorder(SHORT iBorder) override;
    HRESULT STDMETHODCALLTYPE put_TableSpacing(LONG lSpacing) override;
    HRESULT STDMETHODCALLTYPE AddTable(BSTR* psColumns, BSTR* psHeader, BSTR* psRows, LONG lOption1, LONG lOption2,
                                       LONG lOption3) override;
    HRESULT STDMETHODCALLTYPE Translate(BSTR sSection, BSTR sKey, VARIANT* avArgs, BSTR* psText) override;

    // The report collected so far, to render or save.
    const ReportDocument& document() const noexcept { return document_; }

    // The operation numbers under which the settings are recorded.
    static constexpr std::int32_t tableFormatOperation = 5;
    static constexpr std::int32_t tableBorderOperation = 16;
    static constexpr std::int32_t tableSpacingOperation = 20;

protected:
    ~Report() override = default;

private:
    ComPtr<ILanguage> languageService();

    ComPtr<ILanguage> language_;
    ReportDocument document_;
};

} // namespace workbench
