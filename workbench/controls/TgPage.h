// The descriptor of a page of the host's content pane (ITgPage, velmoTGCL2.TgPage): the colour
// made transparent in its pictures, the window of the page's control, the picture of the page's
// tab and the one shown while the page is chosen, and its caption.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/HostServices.h"

#include <QPixmap>
#include <QString>

namespace workbench {

class TgPage : public ComObject<TgPage, ITgPage> {
public:
    static constexpr GUID class_id = make_guid("C4E7B1A2-5D38-4F61-8A0B-92E3F6D4C157");

    HRESULT STDMETHODCALLTYPE put_MaskColor(LONG lColor) override;
    HRESULT STDMETHODCALLTYPE put_hWnd(LONG hWnd) override;
    HRESULT STDMETHODCALLTYPE putref_Picture(IPictureDisp* pPicture) override;
    HRESULT STDMETHODCALLTYPE putref_SelectedPicture(IPictureDisp* pPicture) override;
    HRESULT STDMETHODCALLTYPE put_Caption(BSTR sCaption) override;

    LONG windowHandle() const noexcept { return m_hWnd; }
    const QString& caption() const noexcept { return m_caption; }
    // The pictures with the mask colour made transparent; null pixmaps when none was given.
    QPixmap picture() const;
    QPixmap selectedPicture() const;

    // The picture's pixels, every pixel of the colour (0x00BBGGRR) made transparent.
    static QPixmap maskedPixmap(IPictureDisp* picture, LONG maskColor);

protected:
    ~TgPage() override = default;

private:
    LONG m_maskColor = -1;
    LONG m_hWnd = 0;
    ComPtr<IPictureDisp> m_picture;
    ComPtr<IPictureDisp> m_selectedPicture;
    QString m_caption;
};

} // namespace workbench
