// The plug-in's own bitmaps (icons and page pictures), compiled in as Qt resources from
// velmoVORN/resources: resources.qrc names every file by its resource name ("TE:PE(32X16)",
// "TAB:MTIDATA", ...). Names are matched without regard to case ("tab:MtiData" finds
// "TAB:MTIDATA").
#pragma once

#include "platform/automation/ComPtr.h"
#include "platform/automation/Interfaces.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>
#include <string_view>

class BitmapResources {
public:
    // Where the resources live in the process's resource tree.
    static constexpr std::u16string_view Folder = u":/velmoVORN/bitmaps";

    // Every resource name, as the resources spell it.
    static QStringList names();
    // The resource name as the resources spell it; nothing when there is no such bitmap.
    static std::optional<QString> find(std::u16string_view name);
    // The bitmap of that name; a null image when there is none.
    static QImage image(std::u16string_view name);
    // The bitmap of that name as a picture object; null when there is none or it cannot be made.
    static ComPtr<IPictureDisp> picture(std::u16string_view name) noexcept;
};
