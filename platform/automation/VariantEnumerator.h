// An enumerator over a list of values, for the NewEnum of a collection (for-each).
#pragma once

#include "ComObject.h"
#include "Variant.h"

#include <memory>
#include <vector>

class VariantEnumerator : public ComObject<VariantEnumerator, IEnumVARIANT> {
public:
    explicit VariantEnumerator(std::vector<Variant> items);

    // Copies up to celt values into rgVar; S_FALSE when fewer were left.
    HRESULT STDMETHODCALLTYPE Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) override;
    HRESULT STDMETHODCALLTYPE Skip(ULONG celt) override;
    HRESULT STDMETHODCALLTYPE Reset() override;
    // A new enumerator over the same values, at the same position.
    HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** ppEnum) override;

    VariantEnumerator(std::shared_ptr<const std::vector<Variant>> items, std::size_t position);

protected:
    ~VariantEnumerator() override = default;

private:
    std::shared_ptr<const std::vector<Variant>> m_items;
    std::size_t m_position = 0;
};

ComPtr<IEnumVARIANT> makeEnumerator(std::vector<Variant> items);
