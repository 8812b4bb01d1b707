// Automation strings and Qt strings are both UTF-16: the comms classes pass texts between them
// without conversion.
#pragma once

#include "platform/automation/Bstr.h"
#include "platform/automation/Errors.h"
#include "platform/automation/Runtime.h"

#include <QString>

namespace workbench::comms_text {

inline Bstr toBstr(const QString& text)
{
    return Bstr(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                    static_cast<std::size_t>(text.size())));
}

inline QString toQString(BSTR text)
{
    return text ? QString::fromUtf16(text, static_cast<qsizetype>(SysStringLen(text))) : QString();
}

inline QString toQString(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::u16string toU16(const QString& text) { return text.toStdU16String(); }

// The source of every error the comms objects raise.
inline constexpr char16_t errorSource[] = u"Velmo.CommsService";

[[noreturn]] inline void fail(HRESULT code, const QString& description)
{
    throw HResultError(code, toU16(description), errorSource);
}

} // namespace workbench::comms_text
