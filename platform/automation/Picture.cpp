/*
 * Holds a bitmap in memory and reports it through the picture interface. The constructor takes
 * over the pixel vector, checks it against the size and draws a handle from a process-wide
 * counter; nothing here changes the picture afterwards. Width and height are kept in pixels and
 * converted on request, while GetBitmapBits hands out the pixel size and the raw values.
 */
#include "Picture.h"

#include "Errors.h"

namespace {

// The size in hundredths of a millimetre at the screen's 96 pixels an inch.
LONG himetric(LONG pixels) noexcept { return static_cast<LONG>((static_cast<long long>(pixels) * 2540 + 48) / 96); }

// Each picture has its own handle; handles are never 0.
OLE_HANDLE nextHandle() noexcept
{
    static OLE_HANDLE last = 0;
    if (++last == 0) ++last;
    return last;
}

} // namespace

Picture::Picture(LONG width, LONG height, std::vector<std::uint32_t> pixels)
    : m_width(width), m_height(height), m_pixels(std::move(pixels)), m_handle(nextHandle())
{
    // The sign tests are needed beside the product: -1 by -1 converted to size_t wraps to 1 and
    // would match a single pixel. The member is examined because the parameter has already been
    // moved from.
    if (width < 0 || height < 0 || m_pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        throw HResultError(E_INVALIDARG, u"the pixels do not match the picture's size");
}

HRESULT Picture::get_Handle(OLE_HANDLE* pHandle)
{
    if (!pHandle) return E_POINTER;
    *pHandle = m_handle;
    return S_OK;
}

HRESULT Picture::get_Type(SHORT* pType)
{
    if (!pType) return E_POINTER;
    *pType = PICTYPE_BITMAP;
    return S_OK;
}

// The result is in hundredths of a millimetre, rounded to nearest: 96 pixels give 2540 and 1 pixel
// gives 26.
HRESULT Picture::get_Width(OLE_XSIZE_HIMETRIC* pWidth)
{
    if (!pWidth) return E_POINTER;
    *pWidth = himetric(m_width);
    return S_OK;
}

HRESULT Picture::get_Height(OLE_YSIZE_HIMETRIC* pHeight)
{
    if (!pHeight) return E_POINTER;
    *pHeight = himetric(m_height);
    return S_OK;
}

HRESULT Picture::GetBitmapBits(LONG* pWidth, LONG* pHeight, std::uint32_t* pPixels)
{
    if (!pWidth || !pHeight) return E_POINTER;
    *pWidth = m_width;
    *pHeight = m_height;
    // No buffer length is passed, so the caller must provide room for width * height values.
    if (pPixels) std::copy(m_pixels.begin(), m_pixels.end(), pPixels);
    return S_OK;
}

ComPtr<IPictureDisp> makePicture(LONG width, LONG height, std::vector<std::uint32_t> pixels)
{
    return make<Picture>(width, height, std::move(pixels));
}
