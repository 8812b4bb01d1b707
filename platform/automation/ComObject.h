// The implementation base of runtime objects.
//
//   class CThing : public ComObject<CThing, IThing, IOther> { ... };
//   ComPtr<CThing> thing = make<CThing>(args...);
//
// The interface list is the QueryInterface table. IUnknown and IDispatch (when a listed interface
// derives from it) are answered without listing them. An interface that another listed interface
// derives from (IThing : IThingBase : IDispatch) is answered only when it is listed too:
// ComObject<CThing, IThing, IThingBase>; the base is then reached through IThing, so it is not
// inherited twice. When Derived declares `static constexpr GUID class_id`, QueryInterface for that
// identity gives the Derived object itself (see query_class).
//
// IDispatch: no type information; Invoke calls through Derived's dispatch table when Derived
// declares `static std::span<const DispatchEntry<Derived>> dispatch_table()` (DispatchTable.h),
// else it says E_NOTIMPL.
//
// The count is plain: every object lives on one thread. Objects are made only through make<>,
// start with one reference and are destroyed by their last Release.
#pragma once

#include "ComObjectCounter.h"
#include "ComPtr.h"
#include "DispatchTable.h"

#include <span>
#include <type_traits>
#include <utility>

namespace automation::detail {

template <class... Ts>
struct type_list {};

// True when another interface of the list derives from I.
template <class I, class... All>
inline constexpr bool has_derived_in = ((!std::is_same_v<I, All> && std::is_base_of_v<I, All>) || ...);

template <class... Lists>
struct concat;
template <>
struct concat<> {
    using type = type_list<>;
};
template <class... A>
struct concat<type_list<A...>> {
    using type = type_list<A...>;
};
template <class... A, class... B, class... Rest>
struct concat<type_list<A...>, type_list<B...>, Rest...> {
    using type = typename concat<type_list<A..., B...>, Rest...>::type;
};

// The listed interfaces that no other listed interface derives from: the ones to inherit.
template <class... All>
using leaves = typename concat<std::conditional_t<has_derived_in<All, All...>, type_list<>, type_list<All>>...>::type;

template <class List>
struct inherit;
template <class... Ts>
struct inherit<type_list<Ts...>> : Ts... {};

// The first type of the list that is or derives from X; void when none does.
template <class X, class List>
struct first_deriving;
template <class X>
struct first_deriving<X, type_list<>> {
    using type = void;
};
template <class X, class L, class... Ls>
struct first_deriving<X, type_list<L, Ls...>> {
    using type = std::conditional_t<std::is_base_of_v<X, L>, L, typename first_deriving<X, type_list<Ls...>>::type>;
};

template <class T>
concept has_class_id = requires { { T::class_id } -> std::convertible_to<GUID>; };

template <class T>
concept has_dispatch_table = requires { T::dispatch_table(); };

// IDispatch for an object whose listed interfaces derive from it: a layer of its own, so that
// these methods exist (and override) only where there is an IDispatch to answer.
template <class Derived, class Base, bool Dispatch>
struct dispatch_layer : Base {};

template <class Derived, class Base>
struct dispatch_layer<Derived, Base, true> : Base {
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) override
    {
        if (!pctinfo) return E_POINTER;
        *pctinfo = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) override
    {
        if (ppTInfo) *ppTInfo = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD wFlags, DISPPARAMS* pDispParams,
                                     VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override
    {
        if constexpr (has_dispatch_table<Derived>) {
            if (!(riid == GUID_NULL)) return DISP_E_UNKNOWNINTERFACE;
            // The object stays alive while its method runs, even if the call drops the caller's reference.
            ComPtr<Derived> self(static_cast<Derived*>(this));
            return invokeDispatchTable(std::span<const DispatchEntry<Derived>>(Derived::dispatch_table()), *self,
                                       dispIdMember, wFlags, pDispParams, pVarResult, pExcepInfo, puArgErr);
        } else {
            (void)dispIdMember, (void)riid, (void)wFlags, (void)pDispParams, (void)pVarResult, (void)pExcepInfo,
                (void)puArgErr;
            return E_NOTIMPL;
        }
    }
};

} // namespace automation::detail

template <class Derived, class... Interfaces>
class ComObject
    : public automation::detail::dispatch_layer<
          Derived, automation::detail::inherit<automation::detail::leaves<Interfaces...>>,
          !std::is_void_v<typename automation::detail::first_deriving<
              IDispatch, automation::detail::leaves<Interfaces...>>::type>> {
    static_assert(sizeof...(Interfaces) > 0, "a runtime object implements at least one interface");
    static_assert((std::is_base_of_v<IUnknown, Interfaces> && ...), "every interface derives from IUnknown");

    using Leaves = automation::detail::leaves<Interfaces...>;
    template <class X>
    using Through = typename automation::detail::first_deriving<X, Leaves>::type;
    static constexpr bool is_dispatch = !std::is_void_v<Through<IDispatch>>;

public:
    // On success AddRef and the interface in *ppv; else *ppv null and E_NOINTERFACE.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        void* found = find(riid);
        if (!found) return E_NOINTERFACE;
        AddRef();
        *ppv = found;
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    // Kept out of line: inlined into callers, the compiler cannot follow the count and warns of
    // a use after the object's deletion on paths that never happen.
    [[gnu::noinline]] ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --m_refs;
        if (left == 0) {
            // A destructor that hands out and drops a reference to this object must not
            // destroy it a second time.
            m_refs = 1;
            delete this;
        }
        return left;
    }

    // The object's identity interface; no count change.
    IUnknown* identity() noexcept { return static_cast<IUnknown*>(static_cast<Through<IUnknown>*>(this)); }
    // The object's own interface I (listed or a base of a listed one); no count change.
    template <class I>
    I* interface() noexcept
    {
        static_assert(!std::is_void_v<Through<I>>, "the object does not implement this interface");
        return static_cast<I*>(static_cast<Through<I>*>(this));
    }

    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

protected:
    ComObject() noexcept { ComObjectCounter::created(); }
    virtual ~ComObject() { ComObjectCounter::destroyed(); }

    // A new reference to this object (AddRef), held while a method waits, raises events or shows
    // a window, so that the object outlives re-entered handlers.
    ComPtr<Derived> selfRef() noexcept { return ComPtr<Derived>(static_cast<Derived*>(this)); }

private:
    template <class I>
    void* castTo() noexcept
    {
        return static_cast<I*>(static_cast<Through<I>*>(this));
    }

    void* find(REFIID riid) noexcept
    {
        if (riid == IUnknown::iid) return castTo<IUnknown>();
        if constexpr (is_dispatch) {
            if (riid == IDispatch::iid) return castTo<IDispatch>();
        }
        if constexpr (automation::detail::has_class_id<Derived>) {
            if (riid == Derived::class_id) return static_cast<Derived*>(this);
        }
        void* found = nullptr;
        ((found = (!found && riid == Interfaces::iid) ? castTo<Interfaces>() : found), ...);
        return found;
    }

    ULONG m_refs = 1;
};

// Makes a runtime object; the result holds its first reference.
template <class T, class... Args>
ComPtr<T> make(Args&&... args)
{
    ComPtr<T> result;
    result.attach(new T(std::forward<Args>(args)...));
    return result;
}

// The object of class C behind object (QueryInterface for C::class_id), or null when it is not one.
template <class C>
ComPtr<C> query_class(IUnknown* object) noexcept
{
    ComPtr<C> result;
    if (object && FAILED(object->QueryInterface(C::class_id, result.put_void()))) result.reset();
    return result;
}
