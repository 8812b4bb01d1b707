/*
 * Looks up bitmaps in the program's embedded resource folder by name, ignoring case, and turns
 * them into picture objects for the host. picture() goes through image() and find() to names(),
 * which registers the resources before it lists them, so callers need no set-up step.
 */
#include "velmoVORN/plugin/BitmapResources.h"

#include "platform/automation/Picture.h"

#include <QDir>

#include <cstdint>
#include <vector>

// The resources of a static library are registered by an explicit call, outside any namespace
// (the call declares the resource's own function).
static void registerResources()
{
    // A function-local static, so the registration runs once, on the first call.
    static const bool registered = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    (void)registered;
}

namespace {

QString folder() { return QString::fromUtf16(BitmapResources::Folder.data(), BitmapResources::Folder.size()); }

} // namespace

QStringList BitmapResources::names()
{
    registerResources();
    return QDir(folder()).entryList(QDir::Files, QDir::Name);
}

std::optional<QString> BitmapResources::find(std::u16string_view name)
{
    const QString wanted = QString::fromUtf16(name.data(), static_cast<qsizetype>(name.size()));
    if (wanted.isEmpty()) return std::nullopt;
    // Returns the name as stored, because resource paths are case-sensitive and image() builds its
    // path from it.
    for (const QString& known : names())
        if (known.compare(wanted, Qt::CaseInsensitive) == 0) return known;
    return std::nullopt;
}

QImage BitmapResources::image(std::u16string_view name)
{
    const std::optional<QString> known = find(name);
    if (!known) return {};
    return QImage(folder() + u'/' + *known);
}

ComPtr<IPictureDisp> BitmapResources::picture(std::u16string_view name) noexcept
{
    try {
        const QImage bitmap = image(name);
        if (bitmap.isNull()) return nullptr;
        const QImage argb = bitmap.convertToFormat(QImage::Format_ARGB32);
        std::vector<std::uint32_t> pixels;
        pixels.reserve(static_cast<std::size_t>(argb.width()) * static_cast<std::size_t>(argb.height()));
        // Rows are appended from the top without gaps, so pixel (x, y) lands at y * width + x: in
        // a bitmap 16 wide, (3, 2) is at 35.
        for (int y = 0; y < argb.height(); ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(argb.constScanLine(y));
            pixels.insert(pixels.end(), row, row + argb.width());
        }
        return makePicture(argb.width(), argb.height(), std::move(pixels));
    } catch (...) {
        // The method is noexcept, so a failure here ends as null, just like an unknown name.
        return nullptr;
    }
}
