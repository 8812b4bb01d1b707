#include "velmoVORN/common/BitmapResources.h"

#include "platform/automation/Picture.h"
#include "velmoVORN/common/QtText.h"

#include <QDir>

#include <cstdint>
#include <map>
#include <vector>

// The resources of a static library are registered by an explicit call, outside any namespace
// (the call declares the resource's own function).
static void registerResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    (void)registered;
}

namespace {

using vorn::toQString;

QString folder() { return toQString(BitmapResources::Folder); }

// One bitmap, decoded once: the image and its pixels as a picture object takes them.
struct Bitmap {
    QString name;
    QImage image;
    std::vector<std::uint32_t> argb;
};

Bitmap decode(const QString& name)
{
    Bitmap bitmap{name, QImage(folder() + u'/' + name), {}};
    if (bitmap.image.isNull()) return bitmap;
    const QImage argb = bitmap.image.convertToFormat(QImage::Format_ARGB32);
    bitmap.argb.reserve(static_cast<std::size_t>(argb.width()) * static_cast<std::size_t>(argb.height()));
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(argb.constScanLine(y));
        bitmap.argb.insert(bitmap.argb.end(), row, row + argb.width());
    }
    return bitmap;
}

// The resources are compiled in and never change: they are listed and decoded on first use and
// then found by their case-folded name. Listing the folder and decoding a bitmap on every icon
// request was most of the time of a large catalogue.
class BitmapIndex {
public:
    static const BitmapIndex& instance()
    {
        static const BitmapIndex index;
        return index;
    }

    const QStringList& names() const { return m_names; }

    const Bitmap* find(std::u16string_view name) const
    {
        if (name.empty()) return nullptr;
        const auto found = m_bitmaps.find(toQString(name).toCaseFolded());
        return found == m_bitmaps.end() ? nullptr : &found->second;
    }

private:
    BitmapIndex()
    {
        registerResources();
        m_names = QDir(folder()).entryList(QDir::Files, QDir::Name);
        for (const QString& name : m_names) m_bitmaps.emplace(name.toCaseFolded(), decode(name));
    }

    QStringList m_names;
    std::map<QString, Bitmap> m_bitmaps;
};

} // namespace

QStringList BitmapResources::names() { return BitmapIndex::instance().names(); }

std::optional<QString> BitmapResources::find(std::u16string_view name)
{
    const Bitmap* bitmap = BitmapIndex::instance().find(name);
    if (!bitmap) return std::nullopt;
    return bitmap->name;
}

QImage BitmapResources::image(std::u16string_view name)
{
    const Bitmap* bitmap = BitmapIndex::instance().find(name);
    return bitmap ? bitmap->image : QImage();
}

ComPtr<IPictureDisp> BitmapResources::picture(std::u16string_view name) noexcept
{
    try {
        const Bitmap* bitmap = BitmapIndex::instance().find(name);
        if (!bitmap || bitmap->argb.empty()) return nullptr;
        return makePicture(bitmap->image.width(), bitmap->image.height(), bitmap->argb);
    } catch (...) {
        return nullptr;
    }
}
