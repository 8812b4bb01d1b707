/*
 * Stores what the host sets on a page descriptor and builds the tab pictures only when they are
 * asked for. Because the mask is applied at that moment, colour and pictures may be set in either
 * order, and a later change affects only pixmaps made afterwards.
 */
#include "workbench/controls/TgPage.h"

#include "workbench/services/language/Language.h"

#include <QImage>

#include <cstdint>
#include <vector>

namespace workbench {

HRESULT TgPage::put_MaskColor(LONG lColor)
{
    m_maskColor = lColor;
    return S_OK;
}

HRESULT TgPage::put_hWnd(LONG hWnd)
{
    m_hWnd = hWnd;
    return S_OK;
}

HRESULT TgPage::putref_Picture(IPictureDisp* pPicture)
{
    m_picture = ComPtr<IPictureDisp>(pPicture);
    return S_OK;
}

HRESULT TgPage::putref_SelectedPicture(IPictureDisp* pPicture)
{
    m_selectedPicture = ComPtr<IPictureDisp>(pPicture);
    return S_OK;
}

HRESULT TgPage::put_Caption(BSTR sCaption)
{
    m_caption = Language::toQString(sCaption);
    return S_OK;
}

QPixmap TgPage::picture() const { return maskedPixmap(m_picture.get(), m_maskColor); }

QPixmap TgPage::selectedPicture() const { return maskedPixmap(m_selectedPicture.get(), m_maskColor); }

QPixmap TgPage::maskedPixmap(IPictureDisp* picture, LONG maskColor)
{
    if (!picture) return {};
    LONG width = 0;
    LONG height = 0;
    // The first call passes no buffer and only fetches the size, which the second call's buffer is
    // then allocated from.
    if (FAILED(picture->GetBitmapBits(&width, &height, nullptr)) || width <= 0 || height <= 0) return {};
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    if (FAILED(picture->GetBitmapBits(&width, &height, pixels.data()))) return {};
    // 0x00BBGGRR to the pixels' 0xRRGGBB; a system colour (top bit set) masks nothing.
    const bool masked = maskColor >= 0 && maskColor <= 0xFFFFFF;
    const auto colour = static_cast<std::uint32_t>(maskColor);
    // Red and blue swap places while green stays: 0x00FF8000 becomes 0x000080FF.
    const std::uint32_t maskRgb = ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
    QImage image(width, height, QImage::Format_ARGB32);
    for (LONG y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (LONG x = 0; x < width; ++x) {
            const std::uint32_t pixel = pixels[static_cast<std::size_t>(y * width + x)];
            // Alpha is left out of the comparison, so a pixel of the mask colour matches whatever
            // its alpha. A match becomes fully transparent and any other pixel keeps its own
            // alpha.
            row[x] = masked && (pixel & 0xFFFFFFu) == maskRgb ? 0u : pixel;
        }
    }
    return QPixmap::fromImage(image);
}

} // namespace workbench
