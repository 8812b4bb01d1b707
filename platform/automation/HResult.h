// Result codes of the automation runtime: a 32-bit signed value whose top bit marks failure.
#pragma once

#include <cstdint>

using HRESULT = std::int32_t;
using SCODE = std::int32_t;
using ULONG = std::uint32_t;
using LONG = std::int32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using BYTE = std::uint8_t;
using UINT = unsigned int;
using INT = int;
using FLOAT = float;
using DOUBLE = double;
using DISPID = std::int32_t;
using LCID = std::uint32_t;
using VARTYPE = std::uint16_t;

// Calling convention of interface methods; the platform's default on this ABI.
#define STDMETHODCALLTYPE
// STDMETHODCALLTYPE expands to nothing here, so a STDAPI function is a plain C-linkage function
// returning HRESULT, and its exported name is unmangled and can be looked up by that name.
#define STDAPI extern "C" HRESULT STDMETHODCALLTYPE

// Keeps the bit pattern and changes only how it is read: 0x80004005 does not fit a positive 32-bit
// signed value and becomes -2147467259. The codes below can therefore be written in their familiar
// hexadecimal form and still test as negative.
constexpr HRESULT hresult_from_bits(std::uint32_t bits) { return static_cast<HRESULT>(bits); }

inline constexpr HRESULT S_OK = 0;
// A success code that is not S_OK. SUCCEEDED(S_FALSE) is true while a comparison with S_OK is
// false, so the two tests are not interchangeable.
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = hresult_from_bits(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = hresult_from_bits(0x80004002u);
inline constexpr HRESULT E_POINTER = hresult_from_bits(0x80004003u);
inline constexpr HRESULT E_ABORT = hresult_from_bits(0x80004004u);
inline constexpr HRESULT E_FAIL = hresult_from_bits(0x80004005u);
inline constexpr HRESULT E_UNEXPECTED = hresult_from_bits(0x8000FFFFu);
// The upper half 0x8007 marks a wrapped system error whose number is the low half: E_INVALIDARG
// below ends in 0x0057, which is error 87.
inline constexpr HRESULT E_ACCESSDENIED = hresult_from_bits(0x80070005u);
inline constexpr HRESULT E_HANDLE = hresult_from_bits(0x80070006u);
inline constexpr HRESULT E_OUTOFMEMORY = hresult_from_bits(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = hresult_from_bits(0x80070057u);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = hresult_from_bits(0x80040110u);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = hresult_from_bits(0x80040111u);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = hresult_from_bits(0x80040154u);
inline constexpr HRESULT REGDB_E_READREGDB = hresult_from_bits(0x80040150u);
inline constexpr HRESULT REGDB_E_WRITEREGDB = hresult_from_bits(0x80040151u);
inline constexpr HRESULT REGDB_E_KEYMISSING = hresult_from_bits(0x80040152u);
inline constexpr HRESULT CO_E_CLASSSTRING = hresult_from_bits(0x800401F3u);
inline constexpr HRESULT CO_E_DLLNOTFOUND = hresult_from_bits(0x800401F8u);
inline constexpr HRESULT CO_E_ERRORINDLL = hresult_from_bits(0x800401F9u);
inline constexpr HRESULT DISP_E_UNKNOWNINTERFACE = hresult_from_bits(0x80020001u);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = hresult_from_bits(0x80020003u);
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = hresult_from_bits(0x80020004u);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = hresult_from_bits(0x80020005u);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = hresult_from_bits(0x80020006u);
inline constexpr HRESULT DISP_E_EXCEPTION = hresult_from_bits(0x80020009u);
inline constexpr HRESULT DISP_E_OVERFLOW = hresult_from_bits(0x8002000Au);
inline constexpr HRESULT DISP_E_BADINDEX = hresult_from_bits(0x8002000Bu);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = hresult_from_bits(0x8002000Eu);
inline constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = hresult_from_bits(0x8002000Fu);
// The variant functions return this for a by-reference type they cannot follow, and
// DISP_E_TYPEMISMATCH for a readable value that has no conversion to the requested type.
inline constexpr HRESULT DISP_E_BADVARTYPE = hresult_from_bits(0x80020008u);
inline constexpr HRESULT DISP_E_ARRAYISLOCKED = hresult_from_bits(0x8002000Du);

// Tests the sign alone, so 0, 1 and other non-negative values are successes. FAILED is the exact
// complement, which leaves no value in between.
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }
