/*
 * Turns the texts of a tester's reply into a reading with a value or a problem text. The checks
 * run in order and the first that applies decides: missing reading, missing unit, number,
 * over-range text.
 */
#include "velmoVORN/execution/TesterReading.h"

#include "platform/automation/Conversions.h"
#include "platform/automation/HResult.h"
#include "velmoVORN/common/PlainText.h"

#include <cmath>

namespace {

constexpr std::u16string_view kOverRangeFlag = u"O";

// Empty text counts as blank too; of the white space only spaces and tabs do.
bool isBlankText(std::u16string_view text) noexcept
{
    return text.find_first_not_of(u" \t") == std::u16string_view::npos;
}

} // namespace

TesterReading TesterReading::fromReply(std::u16string_view reading, std::u16string_view flag, std::u16string_view unit,
                                       std::u16string_view missing)
{
    TesterReading out;
    // Set before the first return, so it is kept even beside a problem. The comparison is exact:
    // "o" does not count.
    out.m_overRange = flag == kOverRangeFlag;
    if (reading == missing) {
        out.m_problem = u"the tester sent no reading";
        return out;
    }
    if (unit == missing || isBlankText(unit)) {
        out.m_problem = u"the tester sent the reading " + plain_text::quoted(reading) + u" without a unit";
        return out;
    }
    out.m_unit = std::u16string(unit);

    double number = 0;
    const HRESULT parsed = automation::textToNumber(reading, number);
    // The second test keeps infinity and NaN out of m_value. A number flagged "O" keeps both its
    // value and the over-range mark.
    if (SUCCEEDED(parsed) && std::isfinite(number)) {
        out.m_value = number;
        return out;
    }
    // Over range, the tester may show a text of its own instead of a number: the value lies above
    // what it can show.
    if (out.m_overRange && !isBlankText(reading)) return out;
    if (isBlankText(reading))
        out.m_problem = u"the tester sent an empty reading";
    else if (parsed == DISP_E_OVERFLOW)
        out.m_problem = u"the tester sent " + plain_text::quoted(reading) + u" as the reading, which is not a finite number";
    else
        out.m_problem = u"the tester sent " + plain_text::quoted(reading) + u" as the reading, which is not a number";
    return out;
}
