/*
 * Lets plug-ins raise an error as the result of their own call, or report one and carry on.
 * RaiseError builds a description from the table of meanings, sets it as error information and
 * returns the number. ReportError logs a line and keeps the report in a bounded queue, while a
 * running count goes on past the dropped ones. reportsSince relies on that count and the queue's
 * size to turn an earlier mark into a position.
 */
#include "workbench/services/errors/ErrorService.h"

#include "workbench/services/common/ServiceText.h"
#include "workbench/services/errors/ErrorLog.h"
#include "workbench/services/xml/XmlDocument.h"

#include "platform/automation/Errors.h"

#include <cstdio>

namespace workbench {

namespace {

struct Meaning {
    HRESULT number;
    std::u16string_view text;
};

constexpr Meaning meanings[] = {
    {HOST_E_FILE_NOT_FOUND, u"a file was not found"},
    {HOST_E_INVALID_TEMPLATE, u"the template data is not valid"},
    {HOST_E_NO_CONFIGURATION, u"the plug-in's configuration is missing from the registry"},
    {HOST_E_BAD_PATH, u"a path or device is not accessible"},
    {HOST_E_IGNORABLE, u"a host warning"},
    {SEQ_E_INVALID_CHILD, u"the element cannot be added to the container"},
    {SEQ_E_RELATIVE_NOT_FOUND, u"the relative element is not in the container"},
    {SEQ_E_BAD_RELATION, u"unknown relation code"},
    {REGKEY_E_CANNOT_OPEN, u"the registry key cannot be opened"},
    {REGKEY_E_STORE_FAILED, u"the registry store cannot be read or written"},
    {REGKEY_E_VALUE_MISSING, u"the registry value does not exist"},
    {XMLDOC_E_MALFORMED, u"the XML text is not well formed"},
    {XMLDOC_E_FILE, u"the XML file cannot be read or written"},
};

// The cast to unsigned shows the bit pattern, not a signed value: -2147024809 becomes
// "0x80070057".
std::string hex(HRESULT number)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(number));
    return text;
}

} // namespace

std::u16string ErrorService::meaning(HRESULT number)
{
    for (const Meaning& m : meanings)
        if (m.number == number) return std::u16string(m.text);
    return {};
}

HRESULT ErrorService::RaiseError(BSTR sPlugInID, LONG lNumber, BSTR sSource, LONG lLevel)
{
    return guarded([&]() -> HRESULT {
        const HRESULT number = lNumber;
        const std::u16string plugIn(text::view(sPlugInID));
        // FAILED holds for negative numbers only, so 0 and 1 are both refused here.
        if (!FAILED(number))
            throw HResultError(E_INVALIDARG,
                               u"RaiseError of " + plugIn + u" with " + automation::toUtf16(hex(number)) +
                                   u", which is not an error number",
                               u"Velmo.ErrorService");
        // For 0x8004A22C the result starts "the template data is not valid (0x8004A22C, raised by
        // "; an unknown number starts with "error" instead.
        std::u16string description = meaning(number);
        if (description.empty()) description = u"error";
        description += u" (" + automation::toUtf16(hex(number)) + u", raised by " + plugIn + u", level " +
                       automation::toUtf16(std::to_string(lLevel)) + u")";
        THROW_IF_FAILED(automation::setErrorInfo(text::view(sSource), description));
        return number;
    });
}

HRESULT ErrorService::ReportError(LONG lNumber, BSTR sSource, BSTR sDescription, BSTR sClassName)
{
    // Reporting never fails the caller, not even when memory runs out.
    try {
        // The texts are copied because the report is kept after the call, when the caller's
        // strings may be gone.
        Report report{lNumber, std::u16string(text::view(sSource)), std::u16string(text::view(sDescription)),
                      std::u16string(text::view(sClassName))};
        const std::string line = automation::toUtf8(report.className) + ": error " + hex(report.number) + " from " +
                                 automation::toUtf8(report.source) + ": " + automation::toUtf8(report.description);
        // The callback runs before the report is kept, so reports() and reportCount() do not
        // include it yet at that moment.
        if (shownElsewhere_ && shownElsewhere_(report)) ErrorLog::appendToFile(line);
        else ErrorLog::append(line);
        if (reports_.size() == kept_reports) reports_.pop_front();
        reports_.push_back(std::move(report));
        ++made_;
    } catch (...) {
        // Out of memory: this report is neither logged nor kept, and the caller goes on.
    }
    return S_OK;
}

std::vector<ErrorService::Report> ErrorService::reportsSince(std::uint64_t mark) const
{
    // The number of dropped reports, which is also the mark of the oldest one kept. With 300 made
    // and 256 kept it is 44: mark 10 is raised to 44 and gives all 256, mark 298 starts at index
    // 254 and gives the last two, and mark 300 gives none.
    const std::uint64_t firstKept = made_ - reports_.size();
    const std::uint64_t from = mark < firstKept ? firstKept : mark;
    if (from >= made_) return {};
    return {reports_.begin() + static_cast<std::ptrdiff_t>(from - firstKept), reports_.end()};
}

} // namespace workbench
