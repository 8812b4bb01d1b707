// Late-bound calls by dispatch identifier.
//
// An object answers IDispatch::Invoke through a table of entries, each mapping a dispatch
// identifier (and the kinds of call it answers) to one of its methods:
//
//   static std::span<const DispatchEntry<CThing>> dispatch_table()
//   {
//       static constexpr DispatchEntry<CThing> table[] = {
//           dispatch_entry<CThing, &IThing::Show>(0x60030005),
//           dispatch_entry<CThing, &IThing::get_Name>(0x60030000, DISPATCH_PROPERTYGET),
//       };
//       return table;
//   }
//
// Arguments arrive as variants (in reverse order in DISPPARAMS) and are converted to the method's
// parameter types: std::int32_t, std::int16_t (also VARIANT_BOOL), float, double, BSTR, IUnknown*,
// IDispatch*, VARIANT (the argument itself, borrowed) and VARIANT* (the argument, in/out). A trailing
// pointer parameter that no argument fills (std::int32_t*, std::int16_t*, float*, double*, BSTR*,
// IUnknown**, IDispatch**, VARIANT*) is the result, handed back through pVarResult. Omitted trailing
// arguments reach VARIANT parameters as missing (VT_ERROR, DISP_E_PARAMNOTFOUND); other parameters
// cannot be omitted. A failing method with error information gives DISP_E_EXCEPTION with the
// information in EXCEPINFO.
#pragma once

#include "Errors.h"
#include "Runtime.h"
#include "Variant.h"

#include <cstddef>
#include <initializer_list>
#include <span>
#include <tuple>
#include <type_traits>
#include <utility>

template <class Object>
struct DispatchEntry {
    DISPID id;
    WORD flags; // DISPATCH_METHOD, DISPATCH_PROPERTYGET, ... answered by this entry
    HRESULT (*call)(Object& object, DISPPARAMS& params, VARIANT* result, UINT* argErr);
};

namespace automation::detail {

template <class P>
inline constexpr VARTYPE vt_of = VT_EMPTY;
template <>
inline constexpr VARTYPE vt_of<std::int16_t> = VT_I2;
template <>
inline constexpr VARTYPE vt_of<std::int32_t> = VT_I4;
template <>
inline constexpr VARTYPE vt_of<float> = VT_R4;
template <>
inline constexpr VARTYPE vt_of<double> = VT_R8;
template <>
inline constexpr VARTYPE vt_of<BSTR> = VT_BSTR;
template <>
inline constexpr VARTYPE vt_of<IUnknown*> = VT_UNKNOWN;
template <>
inline constexpr VARTYPE vt_of<IDispatch*> = VT_DISPATCH;

template <class P>
inline constexpr bool is_result_pointer =
    std::is_pointer_v<P> && (vt_of<std::remove_pointer_t<P>> != VT_EMPTY || std::is_same_v<P, VARIANT*>);

// One input argument converted to the parameter type P; the converted value lives as long as this.
template <class P>
class DispatchArg {
public:
    static_assert(vt_of<P> != VT_EMPTY || std::is_same_v<P, VARIANT> || std::is_same_v<P, VARIANT*>,
                  "parameter type not supported by dispatch tables");

    // src null: the argument was omitted.
    HRESULT load(VARIANT* src) noexcept
    {
        if constexpr (std::is_same_v<P, VARIANT> || std::is_same_v<P, VARIANT*>) {
            if (!src) {
                m_held = Variant::missing();
                m_arg = m_held.get();
            } else if (src->vt == (VT_BYREF | VT_VARIANT) && src->pvarVal) {
                m_arg = src->pvarVal;
            } else {
                m_arg = src;
            }
            return S_OK;
        } else {
            if (!src) return DISP_E_PARAMNOTOPTIONAL;
            return VariantChangeType(m_held.put(), src, 0, vt_of<P>);
        }
    }

    P get() noexcept
    {
        if constexpr (std::is_same_v<P, VARIANT>) return *m_arg;
        else if constexpr (std::is_same_v<P, VARIANT*>) return m_arg;
        else if constexpr (std::is_same_v<P, std::int16_t>) return m_held.get()->iVal;
        else if constexpr (std::is_same_v<P, std::int32_t>) return m_held.get()->lVal;
        else if constexpr (std::is_same_v<P, float>) return m_held.get()->fltVal;
        else if constexpr (std::is_same_v<P, double>) return m_held.get()->dblVal;
        else if constexpr (std::is_same_v<P, BSTR>) return m_held.get()->bstrVal;
        else if constexpr (std::is_same_v<P, IUnknown*>) return m_held.get()->punkVal;
        else return m_held.get()->pdispVal;
    }

private:
    Variant m_held;
    VARIANT* m_arg = nullptr;
};

// The result slot of a method: P is the pointer type of its trailing out-parameter.
template <class P>
class DispatchResult {
    using T = std::remove_pointer_t<P>;

public:
    DispatchResult() noexcept
    {
        if constexpr (std::is_same_v<T, VARIANT>) VariantInit(&m_value);
    }
    ~DispatchResult() { drop(); }
    DispatchResult(const DispatchResult&) = delete;
    DispatchResult& operator=(const DispatchResult&) = delete;

    P ptr() noexcept { return &m_value; }

    // Moves the value into out (or drops it when the caller wants no result).
    void store(VARIANT* out) noexcept
    {
        if (!out) return;
        if constexpr (std::is_same_v<T, VARIANT>) {
            *out = m_value;
            VariantInit(&m_value);
        } else {
            out->vt = vt_of<T>;
            if constexpr (std::is_same_v<T, std::int16_t>) out->iVal = m_value;
            else if constexpr (std::is_same_v<T, std::int32_t>) out->lVal = m_value;
            else if constexpr (std::is_same_v<T, float>) out->fltVal = m_value;
            else if constexpr (std::is_same_v<T, double>) out->dblVal = m_value;
            else if constexpr (std::is_same_v<T, BSTR>) out->bstrVal = std::exchange(m_value, nullptr);
            else if constexpr (std::is_same_v<T, IUnknown*>) out->punkVal = std::exchange(m_value, nullptr);
            else out->pdispVal = std::exchange(m_value, nullptr);
        }
    }

private:
    void drop() noexcept
    {
        if constexpr (std::is_same_v<T, VARIANT>) ignore_failure(VariantClear(&m_value));
        else if constexpr (std::is_same_v<T, BSTR>) SysFreeString(std::exchange(m_value, nullptr));
        else if constexpr (std::is_pointer_v<T>) {
            if (m_value) std::exchange(m_value, nullptr)->Release();
        }
    }

    T m_value{};
};

template <class M>
struct dispatch_method_traits;
template <class C, class... A>
struct dispatch_method_traits<HRESULT (STDMETHODCALLTYPE C::*)(A...)> {
    using args = std::tuple<A...>;
    static constexpr std::size_t count = sizeof...(A);
};

inline VARIANT* dispatch_arg_at(DISPPARAMS& params, std::size_t index) noexcept
{
    return index < params.cArgs ? &params.rgvarg[params.cArgs - 1 - index] : nullptr;
}

template <auto Method, bool WithResult, class Object, std::size_t... I>
HRESULT dispatch_invoke(Object& object, DISPPARAMS& params, VARIANT* result, UINT* argErr, std::index_sequence<I...>)
{
    using Traits = dispatch_method_traits<decltype(Method)>;
    using Args = typename Traits::args;
    constexpr std::size_t inputs = sizeof...(I);
    if (params.cArgs > inputs) return DISP_E_BADPARAMCOUNT;

    std::tuple<DispatchArg<std::tuple_element_t<I, Args>>...> args;
    HRESULT hr = S_OK;
    auto load = [&](auto& arg, std::size_t index) {
        hr = arg.load(dispatch_arg_at(params, index));
        if (FAILED(hr) && argErr && index < params.cArgs) *argErr = static_cast<UINT>(params.cArgs - 1 - index);
        return SUCCEEDED(hr);
    };
    (void)load; // unused by methods without arguments
    if (!(load(std::get<I>(args), I) && ...)) return hr;

    return guarded([&]() -> HRESULT {
        if constexpr (WithResult) {
            DispatchResult<std::tuple_element_t<Traits::count - 1, Args>> out;
            const HRESULT called = (object.*Method)(std::get<I>(args).get()..., out.ptr());
            if (SUCCEEDED(called)) out.store(result);
            return called;
        } else {
            return (object.*Method)(std::get<I>(args).get()...);
        }
    });
}

template <class Object, auto Method>
HRESULT dispatch_call(Object& object, DISPPARAMS& params, VARIANT* result, UINT* argErr)
{
    using Traits = dispatch_method_traits<decltype(Method)>;
    constexpr std::size_t n = Traits::count;
    if constexpr (n == 0) {
        return dispatch_invoke<Method, false>(object, params, result, argErr, std::make_index_sequence<0>{});
    } else {
        using Last = std::tuple_element_t<n - 1, typename Traits::args>;
        if constexpr (std::is_same_v<Last, VARIANT*>) {
            // A trailing VARIANT* is the result unless the caller filled it with an argument.
            if (params.cArgs < n)
                return dispatch_invoke<Method, true>(object, params, result, argErr, std::make_index_sequence<n - 1>{});
            return dispatch_invoke<Method, false>(object, params, result, argErr, std::make_index_sequence<n>{});
        } else if constexpr (is_result_pointer<Last>) {
            return dispatch_invoke<Method, true>(object, params, result, argErr, std::make_index_sequence<n - 1>{});
        } else {
            return dispatch_invoke<Method, false>(object, params, result, argErr, std::make_index_sequence<n>{});
        }
    }
}

// Moves the thread's pending error information into excepinfo.
void fill_excepinfo(EXCEPINFO& excepinfo, HRESULT hr) noexcept;

} // namespace automation::detail

template <class Object, auto Method>
constexpr DispatchEntry<Object> dispatch_entry(DISPID id, WORD flags = DISPATCH_METHOD)
{
    return {id, flags, &automation::detail::dispatch_call<Object, Method>};
}

// Calls the entry of table for id and the kind of call in flags.
template <class Object>
HRESULT invokeDispatchTable(std::span<const DispatchEntry<Object>> table, Object& object, DISPID id, WORD flags,
                            DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepinfo, UINT* argErr) noexcept
{
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    DISPPARAMS& args = params ? *params : none;
    if (args.cArgs > 0 && !args.rgvarg) return E_INVALIDARG;
    // The only named argument understood is the value of a property assignment.
    if (args.cNamedArgs > 1 || (args.cNamedArgs == 1 && (!args.rgdispidNamedArgs || args.rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)))
        return DISP_E_PARAMNOTFOUND;
    if (result) VariantInit(result);
    for (const DispatchEntry<Object>& entry : table) {
        if (entry.id != id || !(entry.flags & flags)) continue;
        automation::clearErrorInfo();
        const HRESULT hr = entry.call(object, args, result, argErr);
        if (FAILED(hr) && excepinfo && hr != DISP_E_TYPEMISMATCH && hr != DISP_E_BADPARAMCOUNT &&
            hr != DISP_E_PARAMNOTOPTIONAL) {
            automation::detail::fill_excepinfo(*excepinfo, hr);
            return DISP_E_EXCEPTION;
        }
        return hr;
    }
    return DISP_E_MEMBERNOTFOUND;
}

namespace automation {

// Calls method id of object late-bound with args in their natural order (the first argument
// first). result, when given, receives the method's result. A DISP_E_EXCEPTION from the callee
// comes back as the callee's own code, with its error information set again on this thread.
HRESULT invokeMethod(IDispatch* object, DISPID id, std::initializer_list<Variant> args, Variant* result = nullptr);

} // namespace automation
