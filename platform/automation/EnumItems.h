// The items of an automation collection as a range: what get__NewEnum hands out (an IEnumVARIANT),
// walked one Next(1) at a time, each item (an object in a VARIANT) given as interface T. Items that
// are no object or do not answer T are passed over. The walk ends at the first Next that does not
// give one item; failure() then tells whether that was the end (S_OK) or a failure.
//
//   for (const ComPtr<IStandard>& standard : collectionItems<IStandard>(collection)) ...
#pragma once

#include "platform/automation/ComPtr.h"
#include "platform/automation/Interfaces.h"
#include "platform/automation/Variant.h"

#include <cstddef>
#include <iterator>
#include <utility>

template <class T>
class EnumItems {
public:
    // A walk of enumeration; none when it is null or no IEnumVARIANT. opened is the code of the
    // call that gave it, kept as failure() when it failed.
    explicit EnumItems(ComPtr<IUnknown> enumeration, HRESULT opened = S_OK)
        : m_items(enumeration.as<IEnumVARIANT>()), m_failure(FAILED(opened) ? opened : S_OK)
    {
    }
    explicit EnumItems(ComPtr<IEnumVARIANT> items) : m_items(std::move(items)) {}

    class iterator {
    public:
        using value_type = ComPtr<T>;
        using difference_type = std::ptrdiff_t;

        iterator() = default;
        explicit iterator(EnumItems* walk) : m_walk(walk) { advance(); }

        const ComPtr<T>& operator*() const noexcept { return m_current; }
        iterator& operator++()
        {
            advance();
            return *this;
        }
        void operator++(int) { advance(); }
        bool operator==(std::default_sentinel_t) const noexcept { return m_walk == nullptr; }

    private:
        void advance()
        {
            m_current = m_walk ? m_walk->next() : ComPtr<T>();
            if (!m_current) m_walk = nullptr;
        }

        EnumItems* m_walk = nullptr;
        ComPtr<T> m_current;
    };

    iterator begin() { return iterator(this); }
    std::default_sentinel_t end() const noexcept { return {}; }

    // Whether there is an enumeration to walk at all.
    explicit operator bool() const noexcept { return static_cast<bool>(m_items); }
    // What ended the walk: S_OK at the end of the items, else the failure of Next.
    HRESULT failure() const noexcept { return m_failure; }

private:
    // The next item that answers T; null at the end.
    ComPtr<T> next()
    {
        while (m_items) {
            Variant item;
            ULONG fetched = 0;
            const HRESULT hr = m_items->Next(1, item.put(), &fetched);
            if (hr != S_OK || fetched != 1) {
                if (FAILED(hr)) m_failure = hr;
                m_items.reset();
                break;
            }
            IUnknown* object = item.dispatch() ? static_cast<IUnknown*>(item.dispatch()) : item.unknown();
            if (ComPtr<T> wanted = ComPtr<IUnknown>(object).as<T>()) return wanted;
        }
        return {};
    }

    ComPtr<IEnumVARIANT> m_items;
    HRESULT m_failure = S_OK;
};

// The items of collection (anything with get__NewEnum) as T; an empty walk when it has none, or
// when get__NewEnum fails (its code is then failure()).
template <class T, class Collection>
EnumItems<T> collectionItems(Collection* collection)
{
    ComPtr<IUnknown> enumeration;
    const HRESULT hr = collection ? collection->get__NewEnum(enumeration.put()) : S_OK;
    return EnumItems<T>(std::move(enumeration), hr);
}
