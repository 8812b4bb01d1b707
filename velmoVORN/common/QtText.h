// The plug-in's texts (UTF-16, as the host's strings carry them) as the toolkit's strings.
#pragma once

#include <QString>

#include <string_view>

namespace vorn {

inline QString toQString(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace vorn
