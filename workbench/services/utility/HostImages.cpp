/*
 * Serves host pictures by identifier, loading each from the application's Qt resources on first
 * request and keeping it in a map for later ones. An identifier must be listed in resourceOf to
 * have a picture.
 */
#include "workbench/services/utility/HostImages.h"

#include "platform/automation/Errors.h"
#include "platform/automation/Picture.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <vector>

namespace workbench {

namespace {

const char* resourceOf(LONG id)
{
    return id == HostImages::application_icon ? ":/velmo/velmo.png" : nullptr;
}

ComPtr<IPictureDisp> pictureFromResource(const char* path)
{
    // Converting to 32 bits a pixel lets each row be read as QRgb values below. An image that
    // failed to load stays null through the conversion, so one test afterwards is enough.
    const QImage image = QImage(QString::fromLatin1(path)).convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        throw HResultError(E_FAIL, u"the host picture " + QString::fromLatin1(path).toStdU16String() + u" is missing",
                           u"Velmo.HostImages");
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        pixels.insert(pixels.end(), row, row + image.width());
    }
    return makePicture(image.width(), image.height(), std::move(pixels));
}

} // namespace

HostImages::~HostImages() = default;

HRESULT HostImages::get_Picture(LONG lID, IPictureDisp** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    return guarded([&] {
        const char* resource = resourceOf(lID);
        if (!resource) return;
        // Reached only for known identifiers, so others leave no entry in the map. If loading
        // throws, the entry stays null and the next request tries again.
        ComPtr<IPictureDisp>& picture = pictures_[lID];
        if (!picture) picture = pictureFromResource(resource);
        THROW_IF_FAILED(picture.copy_to(pVal));
    });
}

} // namespace workbench
