// A bitmap picture: a 32-bit image (0xAARRGGBB values, top row first) behind IPictureDisp.
#pragma once

#include "ComObject.h"

#include <cstdint>
#include <vector>

class Picture : public ComObject<Picture, IPictureDisp> {
public:
    static constexpr GUID class_id = make_guid("5D0B6E0C-3F4A-4E7B-9C11-2A6C1E8B7F30");

    // Throws HResultError(E_INVALIDARG) unless pixels holds width * height values.
    Picture(LONG width, LONG height, std::vector<std::uint32_t> pixels);

    HRESULT STDMETHODCALLTYPE get_Handle(OLE_HANDLE* pHandle) override;
    HRESULT STDMETHODCALLTYPE get_Type(SHORT* pType) override;
    HRESULT STDMETHODCALLTYPE get_Width(OLE_XSIZE_HIMETRIC* pWidth) override;
    HRESULT STDMETHODCALLTYPE get_Height(OLE_YSIZE_HIMETRIC* pHeight) override;
    HRESULT STDMETHODCALLTYPE GetBitmapBits(LONG* pWidth, LONG* pHeight, std::uint32_t* pPixels) override;

    LONG width() const noexcept { return m_width; }
    LONG height() const noexcept { return m_height; }
    const std::vector<std::uint32_t>& pixels() const noexcept { return m_pixels; }

protected:
    ~Picture() override = default;

private:
    LONG m_width;
    LONG m_height;
    std::vector<std::uint32_t> m_pixels;
    OLE_HANDLE m_handle;
};

// A new picture of width x height pixels. Throws HResultError(E_INVALIDARG) for a size that does
// not match the pixels.
ComPtr<IPictureDisp> makePicture(LONG width, LONG height, std::vector<std::uint32_t> pixels);
