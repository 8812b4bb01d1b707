// An owning pointer to an interface. Every member says what it does to the reference count.
#pragma once

#include "Interfaces.h"

#include <cstddef>
#include <utility>

template <class T>
class ComPtr {
public:
    using element_type = T;

    // Null; no count changes.
    ComPtr() noexcept = default;
    ComPtr(std::nullptr_t) noexcept {}
    // Shares p: AddRef on p.
    explicit ComPtr(T* p) noexcept : m_ptr(p) { addRef(); }
    // Shares other's object: AddRef.
    ComPtr(const ComPtr& other) noexcept : m_ptr(other.m_ptr) { addRef(); }
    template <class U>
    ComPtr(const ComPtr<U>& other) noexcept : m_ptr(other.get()) { addRef(); }
    // Takes over other's reference: no count change, other becomes null.
    ComPtr(ComPtr&& other) noexcept : m_ptr(std::exchange(other.m_ptr, nullptr)) {}
    template <class U>
    ComPtr(ComPtr<U>&& other) noexcept : m_ptr(other.detach()) {}
    // Release on the held object.
    ~ComPtr() { release(); }

    // AddRef on the new object, then Release on the old one (safe for self-assignment).
    ComPtr& operator=(const ComPtr& other) noexcept
    {
        ComPtr(other).swap(*this);
        return *this;
    }
    // Release on the old object; the reference of other is taken over.
    ComPtr& operator=(ComPtr&& other) noexcept
    {
        ComPtr(std::move(other)).swap(*this);
        return *this;
    }
    // Release on the old object.
    ComPtr& operator=(std::nullptr_t) noexcept
    {
        reset();
        return *this;
    }

    // No count change.
    T* get() const noexcept { return m_ptr; }
    T* operator->() const noexcept { return m_ptr; }
    T& operator*() const noexcept { return *m_ptr; }
    explicit operator bool() const noexcept { return m_ptr != nullptr; }

    // Release on the held object, then the address for a callee to store a new reference into
    // (the callee's reference is owned from then on).
    T** put() noexcept
    {
        reset();
        return &m_ptr;
    }
    void** put_void() noexcept { return reinterpret_cast<void**>(put()); }

    // Release on the old object; takes over p's existing reference without AddRef.
    void attach(T* p) noexcept
    {
        release();
        m_ptr = p;
    }
    // Hands the held reference to the caller without Release; this becomes null.
    [[nodiscard]] T* detach() noexcept { return std::exchange(m_ptr, nullptr); }
    // Release on the held object; this becomes null.
    void reset() noexcept
    {
        T* old = std::exchange(m_ptr, nullptr);
        if (old) old->Release();
    }
    // AddRef on p, then Release on the old object.
    void reset(T* p) noexcept { ComPtr(p).swap(*this); }
    // No count change.
    void swap(ComPtr& other) noexcept { std::swap(m_ptr, other.m_ptr); }

    // Hands a new reference to the caller through *pp (AddRef); E_POINTER for a null pp.
    HRESULT copy_to(T** pp) const noexcept
    {
        if (!pp) return E_POINTER;
        *pp = m_ptr;
        addRef();
        return S_OK;
    }

    // QueryInterface for U: a new reference held by the result (AddRef by the callee), or null on
    // failure and for a null pointer.
    template <class U>
    ComPtr<U> as() const noexcept
    {
        HRESULT ignored = S_OK;
        return query<U>(ignored);
    }
    // As as<U>(), reporting the callee's code (E_POINTER for a null pointer).
    template <class U>
    ComPtr<U> query(HRESULT& hr) const noexcept
    {
        ComPtr<U> result;
        if (!m_ptr) {
            hr = E_POINTER;
            return result;
        }
        hr = m_ptr->QueryInterface(uuidof<U>(), result.put_void());
        if (FAILED(hr)) result.reset();
        return result;
    }

private:
    void addRef() const noexcept
    {
        if (m_ptr) m_ptr->AddRef();
    }
    void release() noexcept
    {
        if (m_ptr) std::exchange(m_ptr, nullptr)->Release();
    }

    T* m_ptr = nullptr;
};

// Comparison by pointer value; no count changes.
template <class T, class U>
bool operator==(const ComPtr<T>& a, const ComPtr<U>& b) noexcept { return a.get() == b.get(); }
template <class T>
bool operator==(const ComPtr<T>& a, std::nullptr_t) noexcept { return a.get() == nullptr; }
template <class T, class U>
bool operator==(const ComPtr<T>& a, const U* b) noexcept { return a.get() == b; }

// Takes over an existing reference of p (no AddRef), e.g. one returned through an out-parameter.
template <class T>
ComPtr<T> com_attach(T* p) noexcept
{
    ComPtr<T> result;
    result.attach(p);
    return result;
}
// Shares p: AddRef.
template <class T>
ComPtr<T> com_ref(T* p) noexcept { return ComPtr<T>(p); }
