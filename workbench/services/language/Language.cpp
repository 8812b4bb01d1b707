/*
 * Adapts the automation calls of the host to the LanguageCatalog that the object holds. Incoming
 * BSTRs become QStrings, the argument variant is flattened into a list of texts, and the catalog's
 * answer leaves as a new BSTR. Both interface methods do their work inside guarded().
 */
#include "workbench/services/language/Language.h"

#include "platform/automation/Conversions.h"
#include "platform/automation/Errors.h"
#include "platform/automation/Runtime.h"
#include "platform/windowing/WindowHandles.h"

#include <string>

namespace workbench {

namespace {

HRESULT textOf(const VARIANT& value, QStringList& out)
{
    std::u16string text;
    const HRESULT hr = automation::variantToText(value, text);
    if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
    out.append(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
    return S_OK;
}

HRESULT arrayTexts(SAFEARRAY* array, QStringList& out)
{
    if (!array) return S_OK;
    if (SafeArrayGetDim(array) != 1) return DISP_E_TYPEMISMATCH;
    LONG lower = 0;
    LONG upper = -1;
    RETURN_IF_FAILED(SafeArrayGetLBound(array, 1, &lower));
    RETURN_IF_FAILED(SafeArrayGetUBound(array, 1, &upper));
    VARTYPE type = VT_EMPTY;
    RETURN_IF_FAILED(SafeArrayGetVartype(array, &type));
    // An array without elements has its upper bound one below the lower, so the loop does not run
    // and the list stays empty.
    for (LONG index = lower; index <= upper; ++index) {
        VARIANT element;
        VariantInit(&element);
        HRESULT hr = S_OK;
        if (type == VT_VARIANT) {
            hr = SafeArrayGetElement(array, &index, &element);
        } else {
            // A typed array: the element lands in the variant's value field.
            element.vt = type;
            // The value members of the variant share one address, so &lVal also receives a BSTR or
            // a double.
            hr = SafeArrayGetElement(array, &index, &element.lVal);
            // After a failed read there is no value of that type, and VariantClear() must not try
            // to free one.
            if (FAILED(hr)) element.vt = VT_EMPTY;
        }
        if (SUCCEEDED(hr)) hr = textOf(element, out);
        // The element is a copy owned by this loop, so it is released before a failure returns.
        ignore_failure(VariantClear(&element));
        RETURN_IF_FAILED(hr);
    }
    return S_OK;
}

// The widget behind a window handle of the runtime; none for an unknown or stale handle.
QWidget* widgetOfHandle(LONG handle)
{
    return windowing::widgetOf(handle);
}

} // namespace

QString Language::toQString(BSTR text)
{
    // A null BSTR is an empty string by convention. SysStringLen() gives the length, so embedded
    // NULs are kept.
    if (!text) return {};
    return QString::fromUtf16(text, static_cast<qsizetype>(SysStringLen(text)));
}

BSTR Language::newBstr(const QString& text)
{
    // detach() passes ownership of the string to the caller, who has to free it.
    return Bstr(std::u16string_view(reinterpret_cast<const char16_t*>(text.constData()),
                                    static_cast<std::size_t>(text.size())))
        .detach();
}

HRESULT Language::argumentTexts(const VARIANT* avArgs, QStringList& out)
{
    out.clear();
    if (!avArgs) return S_OK;
    const VARIANT* value = avArgs;
    // One level of reference is followed, so the checks below see the caller's own variant.
    if (value->vt == (VT_BYREF | VT_VARIANT)) {
        if (!value->pvarVal) return S_OK;
        value = value->pvarVal;
    }
    if (value->vt == VT_EMPTY) return S_OK;
    if (value->vt == VT_ERROR && value->scode == DISP_E_PARAMNOTFOUND_SCODE) return S_OK;
    if (value->vt & VT_ARRAY) {
        SAFEARRAY* array = (value->vt & VT_BYREF) ? (value->pparray ? *value->pparray : nullptr) : value->parray;
        return arrayTexts(array, out);
    }
    return textOf(*value, out);
}

HRESULT STDMETHODCALLTYPE Language::GetText(BSTR sSection, BSTR sKey, VARIANT* avArgs, BSTR* pVal)
{
    return guarded([&]() -> HRESULT {
        // The result is set to null before the arguments are read, so a type mismatch leaves null
        // there and no stale pointer.
        if (!pVal) return E_POINTER;
        *pVal = nullptr;
        QStringList arguments;
        RETURN_IF_FAILED(argumentTexts(avArgs, arguments));
        *pVal = newBstr(catalog_.text(toQString(sSection), toQString(sKey), arguments));
        return S_OK;
    });
}

HRESULT STDMETHODCALLTYPE Language::TranslateControls(BSTR sSection, LONG hWndControls)
{
    return guarded([&]() -> HRESULT {
        QWidget* root = widgetOfHandle(hWndControls);
        if (!root) return E_INVALIDARG;
        catalog_.translateWidgets(toQString(sSection), root);
        return S_OK;
    });
}

} // namespace workbench
