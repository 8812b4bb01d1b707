// The array functions. The element type sits in a small header in front of the descriptor; the
// elements follow in one block, the leftmost index varying fastest.
#include "Errors.h"
#include "Runtime.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Callers hold a pointer to the descriptor, not to this header, and the type is found by stepping
// back from it. That works only for arrays made by allocate below; a SAFEARRAY built by hand has
// no header in front.
struct ArrayHeader {
    VARTYPE vt;
    // Only marks where the descriptor starts; allocate reserves the real length. The alignment
    // makes the address fit for a SAFEARRAY.
    alignas(std::max_align_t) unsigned char descriptor[1];
};

constexpr std::size_t descriptor_offset = offsetof(ArrayHeader, descriptor);
constexpr std::size_t max_data_bytes = 0x7FFFFFFFu;

// Zero means that arrays of this type are not supported, and allocate refuses them on that value.
ULONG elementSize(VARTYPE vt) noexcept
{
    switch (vt) {
    case VT_VARIANT: return sizeof(VARIANT);
    case VT_BSTR: return sizeof(BSTR);
    case VT_UNKNOWN:
    case VT_DISPATCH: return sizeof(IUnknown*);
    case VT_I2: return sizeof(SHORT);
    case VT_BOOL: return sizeof(VARIANT_BOOL);
    case VT_I4: return sizeof(LONG);
    case VT_R4: return sizeof(FLOAT);
    case VT_R8: return sizeof(DOUBLE);
    case VT_UI1: return sizeof(BYTE);
    default: return 0;
    }
}

USHORT featuresOf(VARTYPE vt) noexcept
{
    switch (vt) {
    case VT_VARIANT: return FADF_VARIANT;
    case VT_BSTR: return FADF_BSTR;
    case VT_UNKNOWN: return FADF_UNKNOWN;
    case VT_DISPATCH: return FADF_DISPATCH;
    default: return 0;
    }
}

ArrayHeader* headerOf(SAFEARRAY* psa) noexcept
{
    return reinterpret_cast<ArrayHeader*>(reinterpret_cast<unsigned char*>(psa) - descriptor_offset);
}

VARTYPE vtOf(SAFEARRAY* psa) noexcept { return headerOf(psa)->vt; }

// The bounds as stored: rightmost dimension first.
SAFEARRAYBOUND* bounds(SAFEARRAY* psa) noexcept { return psa->rgsabound; }

// The bound of dimension dim, 1 being the leftmost.
SAFEARRAYBOUND& boundOf(SAFEARRAY* psa, UINT dim) noexcept { return bounds(psa)[psa->cDims - dim]; }

// The product fits a ULONG because allocate limits the data to max_data_bytes. One dimension
// without elements makes the total 0.
ULONG elementCount(SAFEARRAY* psa) noexcept
{
    ULONG total = 1;
    for (UINT d = 0; d < psa->cDims; ++d) total *= bounds(psa)[d].cElements;
    return total;
}

// Turns indices into a byte offset. In a VT_I4 array of 2 by 3 with lower bounds 0, indices {1, 2}
// give position 2 from the rightmost dimension, then 2 * 2 + 1 = 5, and so byte 20.
HRESULT offsetOf(SAFEARRAY* psa, const LONG* indices, std::size_t& offset) noexcept
{
    if (!psa || !indices) return E_INVALIDARG;
    std::size_t position = 0;
    // Rightmost first, so that the leftmost index varies fastest.
    for (UINT dim = psa->cDims; dim >= 1; --dim) {
        const SAFEARRAYBOUND& b = boundOf(psa, dim);
        // Subtracted in 64 bits, since index 2147483647 with lower bound -1 would overflow a LONG.
        const long long relative = static_cast<long long>(indices[dim - 1]) - b.lLbound;
        // A dimension with no elements rejects every index, so an empty array never yields an
        // offset into its null data pointer.
        if (relative < 0 || relative >= static_cast<long long>(b.cElements)) return DISP_E_BADINDEX;
        position = position * b.cElements + static_cast<std::size_t>(relative);
    }
    offset = position * psa->cbElements;
    return S_OK;
}

// Releases what the element owns and leaves strings and objects null, so that clearing them again
// does nothing. Plain numbers own nothing and keep their old bytes.
void clearElement(VARTYPE vt, void* element) noexcept
{
    switch (vt) {
    case VT_VARIANT: ignore_failure(VariantClear(static_cast<VARIANT*>(element))); break;
    case VT_BSTR: {
        auto* s = static_cast<BSTR*>(element);
        SysFreeString(*s);
        *s = nullptr;
        break;
    }
    case VT_UNKNOWN:
    case VT_DISPATCH: {
        auto* object = static_cast<IUnknown**>(element);
        if (*object) (*object)->Release();
        *object = nullptr;
        break;
    }
    default: break;
    }
}

// Copies a value into an element slot that holds nothing (zeroed or cleared).
HRESULT copyInto(VARTYPE vt, void* slot, const void* value, ULONG size) noexcept
{
    switch (vt) {
    case VT_VARIANT: {
        auto* target = static_cast<VARIANT*>(slot);
        // VariantCopy clears the old value of its target, so the slot must first be a valid empty
        // variant; SafeArrayPutElement passes raw, uninitialised bytes.
        VariantInit(target);
        return VariantCopy(target, static_cast<const VARIANT*>(value));
    }
    case VT_BSTR: {
        BSTR source = *static_cast<const BSTR*>(value);
        BSTR copy = nullptr;
        if (source) {
            // The length comes from the string's prefix, so embedded NULs survive. A null string
            // stays null and is not an allocation failure.
            copy = SysAllocStringLen(source, SysStringLen(source));
            if (!copy) return E_OUTOFMEMORY;
        }
        *static_cast<BSTR*>(slot) = copy;
        return S_OK;
    }
    case VT_UNKNOWN:
    case VT_DISPATCH: {
        IUnknown* object = *static_cast<IUnknown* const*>(value);
        if (object) object->AddRef();
        *static_cast<IUnknown**>(slot) = object;
        return S_OK;
    }
    default: std::memcpy(slot, value, size); return S_OK;
    }
}

SAFEARRAY* allocate(VARTYPE vt, UINT cDims, const SAFEARRAYBOUND* leftmostFirst) noexcept
{
    const ULONG size = elementSize(vt);
    // The limit of 64 dimensions also guards the fixed bounds buffer in SafeArrayCopy.
    if (size == 0 || cDims == 0 || cDims > 64 || !leftmostFirst) return nullptr;
    std::size_t count = 1;
    for (UINT d = 0; d < cDims; ++d) {
        const ULONG n = leftmostFirst[d].cElements;
        // Dividing keeps the test itself from overflowing, and the test of n avoids division by
        // zero. For VT_R8 at 20000 by 20000, the second round compares 20000 with 268435455 /
        // 20000 = 13421 and refuses.
        if (n != 0 && count > max_data_bytes / size / n) return nullptr;
        count *= n;
    }
    const std::size_t descriptorBytes = offsetof(SAFEARRAY, rgsabound) + cDims * sizeof(SAFEARRAYBOUND);
    auto* header = static_cast<ArrayHeader*>(std::calloc(1, descriptor_offset + descriptorBytes));
    if (!header) return nullptr;
    void* data = nullptr;
    // An array without elements is valid and keeps a null pvData.
    if (count > 0) {
        // Zeroed memory is a valid empty state for every supported type: null strings and objects,
        // VT_EMPTY variants. Element clearing and partial copies depend on it.
        data = std::calloc(count, size);
        if (!data) {
            std::free(header);
            return nullptr;
        }
    }
    header->vt = vt;
    auto* psa = reinterpret_cast<SAFEARRAY*>(header->descriptor);
    psa->cDims = static_cast<USHORT>(cDims);
    psa->fFeatures = featuresOf(vt);
    psa->cbElements = size;
    psa->cLocks = 0;
    psa->pvData = data;
    // Reverses the order for storage: {2, 3} is kept as {3, 2}, and boundOf undoes this when it
    // looks up a dimension.
    for (UINT d = 0; d < cDims; ++d) bounds(psa)[cDims - 1 - d] = leftmostFirst[d];
    return psa;
}

} // namespace

extern "C" {

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound)
{
    return allocate(vt, cDims, rgsabound);
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements)
{
    SAFEARRAYBOUND bound{cElements, lLbound};
    return allocate(vt, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa)
{
    if (!psa) return S_OK;
    // A locked array is left wholly intact, so the caller still owns it and can destroy it after
    // unlocking.
    if (psa->cLocks > 0) return DISP_E_ARRAYISLOCKED;
    const VARTYPE vt = vtOf(psa);
    auto* data = static_cast<unsigned char*>(psa->pvData);
    const ULONG count = elementCount(psa);
    for (ULONG i = 0; data && i < count; ++i) clearElement(vt, data + std::size_t{i} * psa->cbElements);
    std::free(psa->pvData);
    // The header is the address calloc returned; psa points inside that block and cannot be freed
    // itself.
    std::free(headerOf(psa));
    return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut)
{
    if (!ppsaOut) return E_INVALIDARG;
    *ppsaOut = nullptr;
    // Copying no array succeeds and gives no array.
    if (!psa) return S_OK;
    const VARTYPE vt = vtOf(psa);
    SAFEARRAYBOUND leftmostFirst[64]{};
    // Restores the leftmost-first order, because allocate reverses the bounds again.
    for (UINT dim = 1; dim <= psa->cDims; ++dim) leftmostFirst[dim - 1] = boundOf(psa, dim);
    SAFEARRAY* copy = allocate(vt, psa->cDims, leftmostFirst);
    if (!copy) return E_OUTOFMEMORY;
    const auto* from = static_cast<const unsigned char*>(psa->pvData);
    auto* to = static_cast<unsigned char*>(copy->pvData);
    const ULONG count = elementCount(psa);
    // Both arrays have the same bounds and element size, so equal byte offsets name the same
    // element. With a count of 0 neither data pointer is touched.
    for (ULONG i = 0; i < count; ++i) {
        const std::size_t at = std::size_t{i} * psa->cbElements;
        const HRESULT hr = copyInto(vt, to + at, from + at, psa->cbElements);
        if (FAILED(hr)) {
            // Elements not yet reached are still zero, so destroying the partial copy releases
            // only what was copied.
            ignore_failure(SafeArrayDestroy(copy));
            return hr;
        }
    }
    *ppsaOut = copy;
    return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* psa) { return psa ? psa->cDims : 0; }

HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt)
{
    if (!psa || !pvt) return E_INVALIDARG;
    *pvt = vtOf(psa);
    return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound)
{
    if (!psa || !plLbound) return E_INVALIDARG;
    if (nDim < 1 || nDim > psa->cDims) return DISP_E_BADINDEX;
    *plLbound = boundOf(psa, nDim).lLbound;
    return S_OK;
}

// The upper bound is inclusive: lower bound 1 with 3 elements gives 3. An empty dimension gives
// one less than its lower bound, such as -1 for 0.
HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound)
{
    if (!psa || !plUbound) return E_INVALIDARG;
    if (nDim < 1 || nDim > psa->cDims) return DISP_E_BADINDEX;
    const SAFEARRAYBOUND& b = boundOf(psa, nDim);
    *plUbound = static_cast<LONG>(static_cast<long long>(b.lLbound) + b.cElements - 1);
    return S_OK;
}

// The pointer leads into the array's own storage and no lock is taken, so it is good only until
// the array is destroyed.
HRESULT SafeArrayPtrOfIndex(SAFEARRAY* psa, LONG* rgIndices, void** ppvData)
{
    if (!ppvData) return E_INVALIDARG;
    *ppvData = nullptr;
    std::size_t offset = 0;
    const HRESULT hr = offsetOf(psa, rgIndices, offset);
    if (FAILED(hr)) return hr;
    *ppvData = static_cast<unsigned char*>(psa->pvData) + offset;
    return S_OK;
}

HRESULT SafeArrayPutElement(SAFEARRAY* psa, LONG* rgIndices, void* pv)
{
    if (!psa) return E_INVALIDARG;
    const VARTYPE vt = vtOf(psa);
    // Null is a legal string or object to store, but for other types pv is an address that must be
    // read.
    if (!pv && vt != VT_BSTR && vt != VT_UNKNOWN && vt != VT_DISPATCH) return E_INVALIDARG;
    void* slot = nullptr;
    RETURN_IF_FAILED(SafeArrayPtrOfIndex(psa, rgIndices, &slot));
    // Strings and objects are passed as themselves, everything else by address.
    const void* value = pv;
    // Points at the parameter itself, so copyInto finds a pointer to the string or object, just as
    // it does in an array slot.
    if (vt == VT_BSTR || vt == VT_UNKNOWN || vt == VT_DISPATCH) value = &pv;
    if (value == slot) return S_OK;
    // The copy is built aside, so a failure leaves the old element in place. It also keeps the new
    // value alive when it is the very string or object the slot holds, since that is released only
    // afterwards.
    alignas(VARIANT) unsigned char fresh[sizeof(VARIANT)];
    RETURN_IF_FAILED(copyInto(vt, fresh, value, psa->cbElements));
    clearElement(vt, slot);
    // Moves ownership into the slot byte for byte; fresh must not be cleared after this.
    std::memcpy(slot, fresh, psa->cbElements);
    return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* psa, LONG* rgIndices, void* pv)
{
    if (!pv || !psa) return E_INVALIDARG;
    void* slot = nullptr;
    RETURN_IF_FAILED(SafeArrayPtrOfIndex(psa, rgIndices, &slot));
    // The caller owns the copy. Whatever pv held before is overwritten without being released, so
    // it should hold nothing.
    return copyInto(vtOf(psa), pv, slot, psa->cbElements);
}

// Locks are counted and hold off SafeArrayDestroy; the element functions do not look at them.
HRESULT SafeArrayLock(SAFEARRAY* psa)
{
    if (!psa) return E_INVALIDARG;
    if (psa->cLocks == std::numeric_limits<ULONG>::max()) return E_UNEXPECTED;
    ++psa->cLocks;
    return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* psa)
{
    if (!psa) return E_INVALIDARG;
    if (psa->cLocks == 0) return E_UNEXPECTED;
    --psa->cLocks;
    return S_OK;
}

} // extern "C"
