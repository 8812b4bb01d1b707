// The runtime's base interfaces, in the platform's slot order.
#pragma once

#include "Types.h"

struct ITypeInfo; // type information is not provided by this runtime

struct IUnknown {
    static constexpr IID iid = make_guid("00000000-0000-0000-C000-000000000046");
    virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) = 0;
    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE Release() = 0;

protected:
    ~IUnknown() = default;
};

struct IDispatch : IUnknown {
    static constexpr IID iid = make_guid("00020400-0000-0000-C000-000000000046");
    virtual HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames,
                                                    LCID lcid, DISPID* rgDispId) = 0;
    virtual HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                                             DISPPARAMS* pDispParams, VARIANT* pVarResult,
                                             EXCEPINFO* pExcepInfo, UINT* puArgErr) = 0;

protected:
    ~IDispatch() = default;
};

struct IClassFactory : IUnknown {
    static constexpr IID iid = make_guid("00000001-0000-0000-C000-000000000046");
    virtual HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv) = 0;
    virtual HRESULT STDMETHODCALLTYPE LockServer(int fLock) = 0;

protected:
    ~IClassFactory() = default;
};

struct IEnumVARIANT : IUnknown {
    static constexpr IID iid = make_guid("00020404-0000-0000-C000-000000000046");
    virtual HRESULT STDMETHODCALLTYPE Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) = 0;
    virtual HRESULT STDMETHODCALLTYPE Skip(ULONG celt) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
    virtual HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** ppEnum) = 0;

protected:
    ~IEnumVARIANT() = default;
};

// The error information that travels beside a failing call.
struct IErrorInfo : IUnknown {
    static constexpr IID iid = make_guid("1CF2B120-547D-101B-8E65-08002B2BD119");
    virtual HRESULT STDMETHODCALLTYPE GetGUID(GUID* pGUID) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSource(BSTR* pBstrSource) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDescription(BSTR* pBstrDescription) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetHelpFile(BSTR* pBstrHelpFile) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetHelpContext(DWORD* pdwHelpContext) = 0;

protected:
    ~IErrorInfo() = default;
};

using OLE_HANDLE = std::uint32_t;
using OLE_XSIZE_HIMETRIC = LONG;
using OLE_YSIZE_HIMETRIC = LONG;
inline constexpr SHORT PICTYPE_BITMAP = 1;

// The standard picture-dispatch interface, reduced to what a bitmap picture needs. The bitmap is
// handed out as a 32-bit image (QImage::Format_ARGB32 row order, top row first) through
// GetBitmapBits.
struct IPictureDisp : IDispatch {
    static constexpr IID iid = make_guid("7BF80981-BF32-101A-8BBB-00AA00300CAB");
    virtual HRESULT STDMETHODCALLTYPE get_Handle(OLE_HANDLE* pHandle) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Type(SHORT* pType) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Width(OLE_XSIZE_HIMETRIC* pWidth) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Height(OLE_YSIZE_HIMETRIC* pHeight) = 0;
    // Pixel size and pixels of the bitmap: width, height, and a buffer of width*height 32-bit
    // 0xAARRGGBB values (null asks only for the size).
    virtual HRESULT STDMETHODCALLTYPE GetBitmapBits(LONG* pWidth, LONG* pHeight, std::uint32_t* pPixels) = 0;

protected:
    ~IPictureDisp() = default;
};
