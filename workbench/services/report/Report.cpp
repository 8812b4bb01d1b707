#include "workbench/services/report/Report.h"

#include "platform/automation/Errors.h"
#include "platform/automation/Runtime.h"
#include "velmoVORN/host/HostClasses.h"
#include "workbench/services/language/Language.h"

namespace workbench {

HRESULT STDMETHODCALLTYPE Report::put_TableFormat(LONG lFormat)
{
    return guarded([&] { document_.applySetting(tableFormatOperation, lFormat); });
}

HRESULT STDMETHODCALLTYPE Report::get_Width(LONG lWhat, LONG* pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = 0;
    const auto width = document_.width(lWhat);
    if (!width) return E_INVALIDARG;
    *pVal = *width;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE Report::put_TableBorder(SHORT iBorder)
{
    return guarded([&] { document_.applySetting(tableBorderOperation, iBorder); });
}

HRESULT STDMETHODCALLTYPE Report::put_TableSpacing(LONG lSpacing)
{
    return guarded([&] { document_.applySetting(tableSpacingOperation, lSpacing); });
}

HRESULT STDMETHODCALLTYPE Report::AddTable(BSTR* psColumns, BSTR* psHeader, BSTR* psRows, LONG lOption1,
                                           LONG lOption2, LONG lOption3)
{
    return guarded([&]() -> HRESULT {
        if (!psColumns || !psHeader || !psRows) return E_POINTER;
        document_.addTable(Language::toQString(*psColumns), Language::toQString(*psHeader),
                           Language::toQString(*psRows), {lOption1, lOption2, lOption3});
        return S_OK;
    });
}

HRESULT STDMETHODCALLTYPE Report::Translate(BSTR sSection, BSTR sKey, VARIANT* avArgs, BSTR* psText)
{
    return guarded([&]() -> HRESULT {
        if (!psText) return E_POINTER;
        *psText = nullptr;
        return languageService()->GetText(sSection, sKey, avArgs, psText);
    });
}

ComPtr<ILanguage> Report::languageService()
{
    if (!language_) {
        ComPtr<ILanguage> global;
        if (SUCCEEDED(CoCreateInstance(CLSID_Language, nullptr, CLSCTX_INPROC_SERVER, ILanguage::iid, global.put_void())))
            language_ = global;
        else
            language_ = make<Language>(LanguageCatalog());
    }
    return language_;
}

} // namespace workbench
