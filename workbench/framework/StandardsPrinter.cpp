/*
 * Turns the limits of standards into report tables, one for each entry of limit key, caption and
 * value format that has any rows. readTable first makes plain entries of the caller's VARIANT;
 * print then builds the rows of each entry, a translated header and the column layout, and passes
 * the three texts to the report. Header and rows share one cell order of name, high limit, low
 * limit and unit, so a change to one has to be made in the other.
 */
#include "workbench/framework/StandardsPrinter.h"

#include "workbench/services/common/ServiceText.h"
#include "workbench/services/report/ReportDocument.h"
#include "workbench/services/report/ReportMarkup.h"

#include "platform/automation/Conversions.h"
#include "platform/automation/Errors.h"
#include "platform/automation/SafeArray.h"

#include <cmath>
#include <cstdio>
#include <optional>

namespace workbench {

namespace {

// Errors raised here carry the collection's name, as clients reach this code through its
// PrintReport.
constexpr char16_t kPrinterSource[] = u"Velmo.StandardCollection";
constexpr char16_t hostSection[] = u"Velmo";
constexpr char16_t indent[] = u"      ";
// The column captions: the host's own texts, those of its limit editor.
constexpr std::u16string_view kHighLimitKey = u"30104::High limit";
constexpr std::u16string_view kLowLimitKey = u"30105::Low limit";
constexpr std::u16string_view kUnitKey = u"30103::Unit";

// The settings made before each table, as the plug-in makes them before its own.
constexpr LONG tableFormat = 7;
constexpr SHORT tableBorder = 0;
constexpr LONG tableSpacing = 1;

// Follows one level of reference, the form in which automation callers may pass a variable. The
// result can be null, which readTable takes as no table.
const VARIANT* dereferenced(const VARIANT* value)
{
    if (value && value->vt == (VT_BYREF | VT_VARIANT)) return value->pvarVal;
    return value;
}

SAFEARRAY* arrayOf(const VARIANT& value)
{
    // VT_ARRAY is a flag beside the element type, so this accepts arrays of any type; with
    // VT_BYREF the VARIANT holds a pointer to the array pointer instead.
    if (!(value.vt & VT_ARRAY)) return nullptr;
    if (value.vt & VT_BYREF) return value.pparray ? *value.pparray : nullptr;
    return value.parray;
}

std::u16string textOf(const Variant& value)
{
    std::u16string out;
    THROW_IF_FAILED(automation::variantToText(*value.get(), out));
    return out;
}

[[noreturn]] void badTable()
{
    throw HResultError(E_INVALIDARG, u"the translation table holds no rows of limit key, caption and value format",
                       kPrinterSource);
}

// The number of decimals of a format "0", "0.0", "0.00" ...; nothing for any other format.
std::optional<int> decimalsOf(std::u16string_view format)
{
    // "0.00" has four characters and gives 2 decimals. "0." is too short and "0.0#" holds another
    // character, so both give nothing and the value is printed unrounded.
    if (format == u"0") return 0;
    if (format.size() < 3 || format.substr(0, 2) != u"0.") return std::nullopt;
    for (const char16_t c : format.substr(2))
        if (c != u'0') return std::nullopt;
    return static_cast<int>(format.size() - 2);
}

std::u16string fixedDecimals(double value, int decimals)
{
    // Rounding comes before printing so that halves go away from zero: 0.15 with one decimal
    // becomes 1.5, then 2, then 0.2. Printing 0.15 directly would give 0.1, as its binary value
    // lies just below 0.15.
    const double scale = std::pow(10.0, decimals);
    double rounded = std::round(value * scale) / scale;
    // Negative zero compares equal to 0.0, so -0.04 with one decimal, which rounds to -0, is
    // replaced by plain zero here.
    if (rounded == 0.0) rounded = 0.0; // no "-0.0"
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, rounded);
    return automation::toUtf16(text);
}

} // namespace

std::vector<StandardsPrinter::Entry> StandardsPrinter::readTable(const VARIANT* table)
{
    std::vector<Entry> entries;
    const VARIANT* value = dereferenced(table);
    // Null, an empty VARIANT and an omitted optional argument all mean that there is no table: the
    // result is empty and nothing is printed, without an error.
    if (!value || value->vt == VT_EMPTY || (value->vt == VT_ERROR && value->scode == DISP_E_PARAMNOTFOUND))
        return entries;
    SAFEARRAY* raw = arrayOf(*value);
    if (!raw) throw HResultError(DISP_E_TYPEMISMATCH, u"the translation table is no array", kPrinterSource);
    SafeArray array;
    // The entries are read from a copy, so the caller's array is neither changed nor taken over.
    THROW_IF_FAILED(SafeArrayCopy(raw, array.put()));
    if (array.dims() == 1) {
        // A flat array lists its rows one after another: six elements make two entries, and four
        // are refused. Indexes start from the array's own lower bound, so arrays counted from 1
        // work as well.
        if (array.count() % 3 != 0) badTable();
        for (LONG i = array.lower(); i + 2 <= array.upper(); i += 3)
            entries.push_back({textOf(array.at(i)), textOf(array.at(i + 1)), textOf(array.at(i + 2))});
    } else if (array.dims() == 2) {
        // Here dimension 1 counts the rows and dimension 2 must have exactly three columns,
        // whatever its lower bound.
        if (array.count(2) != 3) badTable();
        const LONG column = array.lower(2);
        for (LONG row = array.lower(1); row <= array.upper(1); ++row)
            entries.push_back({textOf(array.at(row, column)), textOf(array.at(row, column + 1)),
                               textOf(array.at(row, column + 2))});
    } else {
        badTable();
    }
    return entries;
}

std::u16string StandardsPrinter::formatValue(float value, std::u16string_view format)
{
    const std::string shortest = automation::invariantNumber(value);
    const std::optional<int> decimals = decimalsOf(format);
    if (!decimals) return automation::toUtf16(shortest);
    // Rounding starts from the float's shortest decimal text, so 0.15f counts as 0.15.
    double exact = 0.0;
    if (FAILED(automation::textToNumber(shortest, exact))) return automation::toUtf16(shortest);
    if (*decimals == 0) return automation::toUtf16(automation::formatWholeNumber(exact));
    return fixedDecimals(exact, *decimals);
}

// Gives one line for each limit of the entry's key that sets a bound. With format "0.00", a high
// limit of 0.3, no low limit and the unit Ohm, the cells after the name read "|0.30||Ohm;". The
// result is empty when no limit matches, which print relies on.
std::u16string StandardsPrinter::rows(const std::vector<ComPtr<Standard>>& standards, const Entry& entry)
{
    // A missing bound leaves its cell empty but keeps the cell, so the unit stays in the fourth
    // column.
    const auto cell = [&](std::optional<float> limit) {
        return limit ? formatValue(*limit, entry.format) : std::u16string();
    };
    std::u16string text;
    for (const ComPtr<Standard>& standard : standards) {
        for (const ComPtr<Limit>& limit : standard->limits()) {
            if (limit->key() != entry.key || !limit->setsBound()) continue;
            if (!text.empty()) text += u'\n';
            // Appended piece by piece: a chain of temporaries here trips a false bounds warning of GCC 12.
            text += u'|';
            text += indent;
            text += standard->alphaName();
            text += u'|';
            text += cell(limit->high());
            text += u'|';
            text += cell(limit->low());
            text += u'|';
            text += limit->unit();
            text += u';';
        }
    }
    return text;
}

void StandardsPrinter::print(const std::vector<ComPtr<Standard>>& standards, const std::vector<Entry>& table)
{
    for (const Entry& entry : table) {
        const std::u16string body = rows(standards, entry);
        // A key without limits in the chosen standards gets no table at all, not a header without
        // rows.
        if (body.empty()) continue;
        Bstr columnText(columns());
        Bstr headerText(header(entry));
        Bstr rowText(body);
        THROW_IF_FAILED(m_report->put_TableFormat(tableFormat));
        THROW_IF_FAILED(m_report->put_TableBorder(tableBorder));
        THROW_IF_FAILED(m_report->put_TableSpacing(tableSpacing));
        // The texts go by reference: whatever the report leaves in them is ours to free.
        BSTR columnArgument = columnText.detach();
        BSTR headerArgument = headerText.detach();
        BSTR rowArgument = rowText.detach();
        // The result is only kept at first: the three strings must be back in their owners before
        // a failure throws, or they would leak.
        const HRESULT hr = m_report->AddTable(&columnArgument, &headerArgument, &rowArgument, 0, 0, 0);
        columnText = Bstr::attach(columnArgument);
        headerText = Bstr::attach(headerArgument);
        rowText = Bstr::attach(rowArgument);
        THROW_IF_FAILED(hr);
    }
}

std::u16string StandardsPrinter::header(const Entry& entry)
{
    // The braces confine the italic and bold marks to one caption each. The captions must follow
    // the cell order of rows.
    return u"|{\\i\\b " + entry.caption + u"}|{\\i\\b " + translate(kHighLimitKey) + u"}|{\\i\\b " +
           translate(kLowLimitKey) + u"}|{\\i\\b " + translate(kUnitKey) + u"};";
}

std::u16string StandardsPrinter::columns()
{
    LONG width = 0;
    THROW_IF_FAILED(m_report->get_Width(ReportDocument::pageWidthQuery, &width));
    return ReportMarkup::standardColumns(width).toStdU16String();
}

std::u16string StandardsPrinter::translate(std::u16string_view key)
{
    Bstr translated;
    Variant noArguments;
    if (SUCCEEDED(m_report->Translate(Bstr(hostSection).get(), Bstr(key).get(), noArguments.get(), translated.put())))
        return translated.str();
    // Without a translation the default text of the key is shown.
    return std::u16string(key.substr(key.find(u"::") + 2));
}

} // namespace workbench
