/*
 * Keeps one platform array in m_array and destroys it when the holder is reset, reassigned or goes
 * out of scope. The constructors create the array, while attach, detach and the pointer form of
 * put move ownership across the API boundary. Element reads find the slot, wrap its content in a
 * temporary VARIANT and deep-copy that out; writes convert the value to the element type first and
 * let SafeArrayPutElement store its own copy. A null m_array is a normal state, which element
 * access reports as E_INVALIDARG.
 */
#include "SafeArray.h"

#include "Errors.h"
#include "Runtime.h"

#include <new>
#include <utility>
#include <vector>

namespace {

// The creation functions report failure only as a null pointer, so std::bad_alloc stands for every
// cause, a type they reject included.
SAFEARRAY* created(SAFEARRAY* array)
{
    if (!array) throw std::bad_alloc();
    return array;
}

// Reads the element at slot of an array of type vt into a variant.
HRESULT elementToVariant(VARTYPE vt, void* slot, Variant& out) noexcept
{
    // A plain VARIANT without a destructor, because clearing it would free a string or release an
    // object that the array still owns.
    VARIANT v;
    VariantInit(&v);
    switch (vt) {
    // A VARIANT element carries its own type tag, so it is copied whole instead of being tagged
    // with vt below.
    case VT_VARIANT: return VariantCopy(out.put(), static_cast<VARIANT*>(slot));
    case VT_BSTR: v.bstrVal = *static_cast<BSTR*>(slot); break;
    case VT_UNKNOWN:
    case VT_DISPATCH: v.punkVal = *static_cast<IUnknown**>(slot); break;
    case VT_I2: v.iVal = *static_cast<SHORT*>(slot); break;
    case VT_BOOL: v.boolVal = *static_cast<VARIANT_BOOL*>(slot); break;
    case VT_I4: v.lVal = *static_cast<LONG*>(slot); break;
    case VT_R4: v.fltVal = *static_cast<FLOAT*>(slot); break;
    case VT_R8: v.dblVal = *static_cast<DOUBLE*>(slot); break;
    case VT_UI1: v.bVal = *static_cast<BYTE*>(slot); break;
    default: return DISP_E_BADVARTYPE;
    }
    v.vt = vt;
    // v borrows the element; the copy owns its own.
    return VariantCopy(out.put(), &v);
}

// The address of the value of v as SafeArrayPutElement takes it for an array of type vt.
void* elementArgument(VARTYPE vt, VARIANT& v) noexcept
{
    switch (vt) {
    case VT_VARIANT: return &v;
    // For strings and interfaces SafeArrayPutElement expects the pointer itself, not the address
    // of the variable that holds it.
    case VT_BSTR: return v.bstrVal;
    case VT_UNKNOWN:
    case VT_DISPATCH: return v.punkVal;
    // Union members share one address, so this also serves a SHORT, a BYTE or a DOUBLE; the
    // array's element size decides how many bytes are read.
    default: return &v.lVal;
    }
}

} // namespace

SafeArray::SafeArray(VARTYPE vt, ULONG count, LONG lower) : m_array(created(SafeArrayCreateVector(vt, lower, count))) {}

SafeArray::SafeArray(VARTYPE vt, ULONG rows, LONG rowLower, ULONG columns, LONG columnLower)
{
    // SafeArrayCreate takes the bounds leftmost first, the reverse of the order in which rgsabound
    // stores them.
    SAFEARRAYBOUND bounds[2] = {{rows, rowLower}, {columns, columnLower}};
    m_array = created(SafeArrayCreate(vt, 2, bounds));
}

SafeArray SafeArray::attach(SAFEARRAY* array) noexcept
{
    SafeArray result;
    result.m_array = array;
    return result;
}

SafeArray::SafeArray(const SafeArray& other)
{
    THROW_IF_FAILED(SafeArrayCopy(other.m_array, &m_array));
}

SafeArray::SafeArray(SafeArray&& other) noexcept : m_array(std::exchange(other.m_array, nullptr)) {}

SafeArray& SafeArray::operator=(const SafeArray& other)
{
    if (this != &other) {
        // The copy is made before m_array changes, so if it throws the old array is still held;
        // after the swap, copy destroys the old one.
        SafeArray copy(other);
        std::swap(m_array, copy.m_array);
    }
    return *this;
}

SafeArray& SafeArray::operator=(SafeArray&& other) noexcept
{
    if (this != &other) {
        reset();
        m_array = std::exchange(other.m_array, nullptr);
    }
    return *this;
}

SafeArray::~SafeArray() { reset(); }

SAFEARRAY** SafeArray::put() noexcept
{
    reset();
    return &m_array;
}

SAFEARRAY* SafeArray::detach() noexcept { return std::exchange(m_array, nullptr); }

// SafeArrayDestroy accepts null, so an empty holder needs no test, and m_array is already null
// when the destroy runs.
void SafeArray::reset() noexcept { ignore_failure(SafeArrayDestroy(std::exchange(m_array, nullptr))); }

VARTYPE SafeArray::vt() const noexcept
{
    VARTYPE vt = VT_EMPTY;
    if (m_array) ignore_failure(SafeArrayGetVartype(m_array, &vt));
    return vt;
}

UINT SafeArray::dims() const noexcept { return SafeArrayGetDim(m_array); }

LONG SafeArray::lower(UINT dim) const noexcept
{
    LONG bound = 0;
    if (m_array) ignore_failure(SafeArrayGetLBound(m_array, dim, &bound));
    return bound;
}

LONG SafeArray::upper(UINT dim) const noexcept
{
    LONG bound = 0;
    if (m_array && FAILED(SafeArrayGetUBound(m_array, dim, &bound))) bound = 0;
    return bound;
}

ULONG SafeArray::count(UINT dim) const noexcept
{
    // lower and upper both give 0 for a dimension that does not exist, which would count as one
    // element, so such a dimension is ruled out first.
    if (!m_array || dim < 1 || dim > dims()) return 0;
    // Widened so that the subtraction cannot overflow a LONG. An empty dimension from index 5 has
    // upper bound 4, and 4 - 5 + 1 gives 0.
    return static_cast<ULONG>(static_cast<long long>(upper(dim)) - lower(dim) + 1);
}

HRESULT SafeArray::get(std::initializer_list<LONG> indices, Variant& out) const noexcept
{
    if (!m_array) return E_INVALIDARG;
    // The platform reads one index per dimension from the bare pointer, so a shorter list would be
    // read past its end.
    if (indices.size() != dims()) return DISP_E_BADINDEX;
    void* slot = nullptr;
    RETURN_IF_FAILED(SafeArrayPtrOfIndex(m_array, const_cast<LONG*>(indices.begin()), &slot));
    return elementToVariant(vt(), slot, out);
}

HRESULT SafeArray::put(std::initializer_list<LONG> indices, const Variant& value) noexcept
{
    if (!m_array) return E_INVALIDARG;
    if (indices.size() != dims()) return DISP_E_BADINDEX;
    const VARTYPE type = vt();
    Variant converted;
    if (type == VT_VARIANT) {
        // A shallow copy provides the non-const VARIANT the call wants. It borrows value's
        // contents and is not cleared; the array stores a duplicate.
        VARIANT plain = *value.get();
        return SafeArrayPutElement(m_array, const_cast<LONG*>(indices.begin()), &plain);
    }
    // A failed conversion returns before the element is touched. On success converted keeps the
    // value alive through the call and frees it on return.
    RETURN_IF_FAILED(value.changeType(type, converted));
    return SafeArrayPutElement(m_array, const_cast<LONG*>(indices.begin()), elementArgument(type, *converted.get()));
}

Variant SafeArray::at(LONG index) const
{
    Variant out;
    THROW_IF_FAILED(get({index}, out));
    return out;
}

Variant SafeArray::at(LONG row, LONG column) const
{
    Variant out;
    THROW_IF_FAILED(get({row, column}, out));
    return out;
}
