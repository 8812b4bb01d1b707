/*
 * Walks a fixed list of variants and hands out deep copies through IEnumVARIANT. The list is const
 * and shared, so clones need no copy of the values, while each enumerator has its own m_position.
 */
#include "VariantEnumerator.h"

#include "Errors.h"
#include "Runtime.h"

VariantEnumerator::VariantEnumerator(std::vector<Variant> items)
    : m_items(std::make_shared<const std::vector<Variant>>(std::move(items)))
{
}

VariantEnumerator::VariantEnumerator(std::shared_ptr<const std::vector<Variant>> items, std::size_t position)
    : m_items(std::move(items)), m_position(position)
{
}

HRESULT VariantEnumerator::Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched)
{
    if (pCeltFetched) *pCeltFetched = 0;
    if (celt == 0) return S_OK;
    // With celt above 1, S_FALSE alone cannot tell the caller how many slots were filled, so the
    // count pointer is required.
    if (!rgVar || (celt > 1 && !pCeltFetched)) return E_POINTER;
    ULONG fetched = 0;
    while (fetched < celt && m_position < m_items->size()) {
        const HRESULT hr = (*m_items)[m_position].copyTo(&rgVar[fetched]);
        if (FAILED(hr)) {
            // Nothing is handed out from a call that failed.
            for (ULONG i = 0; i < fetched; ++i) ignore_failure(VariantClear(&rgVar[i]));
            // Rewinds to where the call began, so a retry sees the same items.
            m_position -= fetched;
            return hr;
        }
        ++fetched;
        ++m_position;
    }
    if (pCeltFetched) *pCeltFetched = fetched;
    // With 5 items, position 2 and celt 4, three are copied, the position becomes 5 and the result
    // is S_FALSE.
    return fetched == celt ? S_OK : S_FALSE;
}

HRESULT VariantEnumerator::Skip(ULONG celt)
{
    const std::size_t left = m_items->size() - m_position;
    // Comparing with what is left avoids an addition that could overflow, and keeps m_position
    // within the list.
    if (celt > left) {
        m_position = m_items->size();
        return S_FALSE;
    }
    m_position += celt;
    return S_OK;
}

HRESULT VariantEnumerator::Reset()
{
    m_position = 0;
    return S_OK;
}

HRESULT VariantEnumerator::Clone(IEnumVARIANT** ppEnum)
{
    if (!ppEnum) return E_POINTER;
    *ppEnum = nullptr;
    return guarded([&] { *ppEnum = make<VariantEnumerator>(m_items, m_position).detach(); });
}

ComPtr<IEnumVARIANT> makeEnumerator(std::vector<Variant> items)
{
    return make<VariantEnumerator>(std::move(items));
}
