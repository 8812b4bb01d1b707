/*
 * Carries failures across late-bound calls in both directions. On the callee's side the thread's
 * pending error information becomes the texts of an EXCEPINFO. On the caller's side arguments are
 * packed into DISPPARAMS, and a DISP_E_EXCEPTION is unpacked into the callee's code with its texts
 * pending on the thread again.
 */
#include "DispatchTable.h"

#include <vector>

namespace automation::detail {

void fill_excepinfo(EXCEPINFO& excepinfo, HRESULT hr) noexcept
{
    excepinfo = EXCEPINFO{};
    excepinfo.scode = hr;
    try {
        if (std::optional<ErrorText> info = takeErrorInfo()) {
            excepinfo.bstrSource = Bstr(info->source).detach();
            excepinfo.bstrDescription = Bstr(info->description).detach();
        }
    } catch (...) {
        // The code in scode is already set and survives; only the texts are given up, and nulling
        // the pointer keeps the receiver from freeing it twice.
        SysFreeString(std::exchange(excepinfo.bstrSource, nullptr));
    }
}

} // namespace automation::detail

namespace automation {

namespace {

// Frees the texts of an EXCEPINFO once their contents went on as error information.
struct ExcepInfoTexts {
    EXCEPINFO& info;
    ~ExcepInfoTexts()
    {
        SysFreeString(info.bstrSource);
        SysFreeString(info.bstrDescription);
        SysFreeString(info.bstrHelpFile);
    }
};

} // namespace

HRESULT invokeMethod(IDispatch* object, DISPID id, std::initializer_list<Variant> args, Variant* result)
{
    if (!object) return E_POINTER;
    // DISPPARAMS lists the arguments last first; the callee only reads them.
    std::vector<VARIANT> reversed;
    reversed.reserve(args.size());
    // Shallow copies: args still owns the contents, so nothing here clears them. Arguments (a, b,
    // c) are stored as c, b, a.
    for (auto a = args.end(); a != args.begin();) reversed.push_back(*(--a)->get());
    DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    EXCEPINFO excepinfo{};
    ExcepInfoTexts texts{excepinfo};
    UINT argErr = 0;
    HRESULT hr = object->Invoke(id, GUID_NULL, 0, DISPATCH_METHOD, &params, result ? result->put() : nullptr,
                                &excepinfo, &argErr);
    if (hr == DISP_E_EXCEPTION) {
        if (excepinfo.pfnDeferredFillIn) ignore_failure(excepinfo.pfnDeferredFillIn(&excepinfo));
        // An scode that is no failure, such as 0, becomes E_FAIL, so an exception cannot read as
        // success.
        hr = FAILED(excepinfo.scode) ? excepinfo.scode : E_FAIL;
        auto text = [](BSTR s) { return std::u16string_view(s ? s : u"", SysStringLen(s)); };
        ignore_failure(setErrorInfo(text(excepinfo.bstrSource), text(excepinfo.bstrDescription)));
    }
    return hr;
}

} // namespace automation
