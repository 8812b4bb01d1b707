/*
 * Converts numbers, automation values and text into one another without regard to locale, and
 * recodes text between UTF-8 and UTF-16. Reading a number takes two steps: numberLength measures
 * the characters that form it, then readNumber turns just those into a double. leadingNumber
 * ignores whatever follows the number, while textToNumber refuses it. Writing goes through
 * decimalDigits, which yields bare digits and an exponent, and numberForm, which lays them out;
 * variantToText builds on the same form. The functions share no state, so they can be called in
 * any order.
 */
#include "Conversions.h"

#include "Runtime.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace automation {

namespace {

bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }
bool isBlank(char c) noexcept { return c == ' ' || c == '\t'; }

// The length of the number at the start of text (sign, digits, fraction, well-formed exponent),
// or 0 when there is none.
std::size_t numberLength(std::string_view text) noexcept
{
    // For "-12.5e3mm" the length is 7; for "3e+" it is 1, because an exponent without digits is
    // left out.
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    }
    // Digits on both sides of the point are counted together, so "5." and ".5" are numbers while
    // "." and "-" are not.
    if (digits == 0) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        const std::size_t exponentStart = j;
        while (j < text.size() && isDigit(text[j])) ++j;
        // The exponent is taken in only now that a digit is known to follow it; until then i still
        // marks the end of the mantissa.
        if (j > exponentStart) i = j;
    }
    return i;
}

// Whether an unsigned number as numberLength found it lies below 1 in magnitude: the decimal
// position of its first significant digit plus its exponent. Only a number out of the double
// range asks, so that the side of the range decides between 0 and an infinity: a long run of
// zeros after the point is tiny, whether or not an exponent follows.
bool belowOne(std::string_view number) noexcept
{
    // Traced for "0.00012e2": the point is at 1 and the first significant digit at 5, so the
    // position is -4; with the exponent 2 the sum is -2, below 0, and the number is below 1.
    const std::size_t e = number.find_first_of("eE");
    const std::string_view mantissa = number.substr(0, e);
    long long exponent = 0;
    if (e != std::string_view::npos) {
        std::size_t i = e + 1;
        const bool negative = i < number.size() && number[i] == '-';
        if (i < number.size() && (number[i] == '+' || number[i] == '-')) ++i;
        // Saturated: far beyond any double exponent, and far from overflowing.
        for (; i < number.size(); ++i) exponent = std::min(exponent * 10 + (number[i] - '0'), 1000000LL);
        if (negative) exponent = -exponent;
    }
    const std::size_t first = mantissa.find_first_not_of("0.");
    // A mantissa of zeros only is zero whatever its exponent says.
    if (first == std::string_view::npos) return true;
    // Without a point the mantissa's end stands in for it: "250" has its point at 3 and its first
    // digit at 0, which gives position 2, for the hundreds.
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const long long position = first < point ? static_cast<long long>(point - first) - 1
                                             : -static_cast<long long>(first - point);
    return position + exponent < 0;
}

// Reads a number as numberLength found it; a value beyond the double range gives an infinity
// (or 0 for one too small), flagged through overflow.
double readNumber(std::string_view number, bool& overflow) noexcept
{
    overflow = false;
    bool negative = false;
    // std::from_chars does not accept a leading plus, so the sign is taken off here and put back
    // on the result; belowOne also relies on its absence.
    if (!number.empty() && (number.front() == '+' || number.front() == '-')) {
        negative = number.front() == '-';
        number.remove_prefix(1);
    }
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    (void)end;
    // from_chars reports too large and too small with the same code and leaves value untouched, so
    // the text itself has to tell which it was. Only the infinity sets overflow; a number too
    // small quietly becomes 0.
    if (error == std::errc::result_out_of_range) {
        if (belowOne(number)) {
            value = 0;
        } else {
            value = std::numeric_limits<double>::infinity();
            overflow = true;
        }
    }
    return negative ? -value : value;
}

// Gives one char per UTF-16 unit, so that positions and lengths stay the same as in the original
// text.
std::string narrowed(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    // Only ASCII can be part of a number; anything else stops it.
    for (char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '\x01');
    return out;
}

// The decimal digits (no trailing zeros) and the decimal exponent of a finite, non-zero magnitude:
// value = d1.d2d3... * 10^exponent; the shortest that read back as the number, or, with
// significant > 0, at most that many.
template <class Real>
void decimalDigits(Real magnitude, int significant, std::string& digits, int& exponent)
{
    // 64 characters are enough: the shortest form of a double has at most 17 digits, and
    // numberForm asks for a given count only when that is less than the shortest form has.
    char buffer[64];
    const auto result = significant > 0
        ? std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, significant - 1)
        : std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
    // The text looks like "1.25e+02", which is split into the digits "125" and the exponent 2.
    std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = text.find('e');
    digits.clear();
    for (char c : text.substr(0, e))
        if (c != '.') digits.push_back(c);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    exponent = 0;
    std::string_view exponentText = text.substr(e + 1);
    // from_chars reads a minus but not a plus, so "+02" would otherwise leave the exponent at 0.
    if (!exponentText.empty() && exponentText.front() == '+') exponentText.remove_prefix(1);
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
}

// Lays out a number in plain or exponent notation. mostSignificant limits the digits, 0 meaning no
// limit; zeroBeforePoint chooses between "0.5" and ".5".
template <class Real>
std::string numberForm(Real value, int mostSignificant, bool zeroBeforePoint)
{
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    if (value == 0) return "0";
    std::string out = value < 0 ? "-" : "";
    std::string digits;
    int exponent = 0;
    decimalDigits(std::fabs(value), 0, digits, exponent);
    // The rounding starts again from the value, not from the digits already found, so nothing is
    // rounded twice. It can also raise the exponent: 9.996 at three digits becomes digits "1" with
    // exponent 1, written as "10".
    if (mostSignificant > 0 && digits.size() > static_cast<std::size_t>(mostSignificant))
        decimalDigits(std::fabs(value), mostSignificant, digits, exponent);
    // Exponents from -4 to 14 are written plainly: 0.0001 gives ".0001" or "0.0001", but 0.00001
    // gives "1E-05" and 1e15 gives "1E+15".
    if (exponent >= 15 || exponent < -4) {
        out += digits.substr(0, 1);
        if (digits.size() > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += exponent < 0 ? "E-" : "E+";
        const int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 10) out += '0';
        out += std::to_string(magnitude);
        return out;
    }
    if (exponent < 0) {
        out += zeroBeforePoint ? "0." : ".";
        // The first digit stands at place -exponent after the point, so one zero fewer precedes
        // it: 0.00125 has exponent -3 and gets two zeros.
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
        return out;
    }
    // 1250 has digits "125" and exponent 3, so four integer digits are due and one zero is
    // appended; 12.5 has exponent 1, so the point goes in after two digits.
    const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= integerDigits) {
        out += digits;
        out.append(integerDigits - digits.size(), '0');
    } else {
        out.append(digits, 0, integerDigits);
        out += '.';
        out.append(digits, integerDigits);
    }
    return out;
}

template <class Real>
std::string invariantForm(Real value)
{
    return numberForm(value, 0, false);
}

// Rounds halves to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 has floor -3, which is
// odd, so it moves up to -2. On DISP_E_OVERFLOW out is left as it was.
template <class Int>
HRESULT roundHalfEven(double value, Int& out) noexcept
{
    if (std::isnan(value)) return DISP_E_OVERFLOW;
    double whole = std::floor(value);
    const double fraction = value - whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0)) whole += 1;
    // The range is checked after rounding: for 16 bits 32767.4 fits, but 32767.5 rounds to 32768
    // and fails. Infinities are caught here too. The comparison is exact because a double holds
    // the 16-bit and 32-bit limits exactly, which would not be true of the 64-bit maximum.
    if (whole < static_cast<double>(std::numeric_limits<Int>::min()) ||
        whole > static_cast<double>(std::numeric_limits<Int>::max()))
        return DISP_E_OVERFLOW;
    out = static_cast<Int>(whole);
    return S_OK;
}

std::u16string toU16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

} // namespace

// "  12.5 mm" gives 12.5, and text that does not start with a number gives 0. The overflow flag is
// dropped, so "1e999" comes back as an infinity.
double leadingNumber(std::string_view text) noexcept
{
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    const std::size_t length = numberLength(text);
    if (length == 0) return 0;
    bool overflow = false;
    return readNumber(text.substr(0, length), overflow);
}

double leadingNumber(std::u16string_view text) noexcept
{
    // narrowed allocates and may throw; an exception leaving this noexcept function would end the
    // process.
    try {
        return leadingNumber(std::string_view(narrowed(text)));
    } catch (...) {
        return 0;
    }
}

std::string invariantNumber(double value) { return invariantForm(value); }

// The float overload is needed for short output: 0.1f gives ".1", but widened to double first it
// would give ".10000000149011612".
std::string invariantNumber(float value) { return invariantForm(value); }

std::string readableNumber(double value, int mostSignificant) { return numberForm(value, mostSignificant, true); }

std::string readableNumber(float value, int mostSignificant) { return numberForm(value, mostSignificant, true); }

// Puts a space where a minus would stand, so 2 becomes " 2" and -2 stays "-2"; "NaN" and
// "Infinity" get the space as well.
std::string invariantNumberSigned(double value)
{
    const std::string text = invariantForm(value);
    if (text.front() == '-') return text;
    std::string out(1, ' ');
    out += text;
    return out;
}

HRESULT roundToInt32(double value, std::int32_t& out) noexcept { return roundHalfEven(value, out); }

HRESULT roundToInt16(double value, std::int16_t& out) noexcept { return roundHalfEven(value, out); }

// Halves go away from zero here, so 2.5 gives "3" where roundToInt32 gives 2. Large values are
// written out in full, without an exponent.
std::string formatWholeNumber(double value)
{
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    double rounded = std::round(value);
    if (rounded == 0) rounded = 0; // no "-0"
    // Room for the largest double, which has 309 digits, and its sign.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, 0);
    return std::string(buffer, result.ptr);
}

// The whole text must be a number, apart from blanks and tabs around it: " 12.5 " is read, while
// "12.5 mm" and empty text are a type mismatch. out is written only on success.
HRESULT textToNumber(std::string_view text, double& out) noexcept
{
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    const std::size_t length = numberLength(text);
    if (length == 0 || length != text.size()) return DISP_E_TYPEMISMATCH;
    bool overflow = false;
    const double value = readNumber(text, overflow);
    if (overflow) return DISP_E_OVERFLOW;
    out = value;
    return S_OK;
}

HRESULT textToNumber(std::u16string_view text, double& out) noexcept
{
    try {
        return textToNumber(std::string_view(narrowed(text)), out);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT variantToText(const VARIANT& value, std::u16string& out)
{
    const VARIANT* v = &value;
    // Just one level of reference to another VARIANT is followed; if that one refers to a further
    // VARIANT, the switch below ends in DISP_E_TYPEMISMATCH.
    if (v->vt == (VT_BYREF | VT_VARIANT)) {
        if (!v->pvarVal) return E_INVALIDARG;
        v = v->pvarVal;
    }
    const bool byRef = (v->vt & VT_BYREF) != 0;
    // The pointer members share one union, so this single check covers each by-reference read
    // below.
    if (byRef && !v->byref) return E_INVALIDARG;
    switch (v->vt & ~VT_BYREF) {
    case VT_EMPTY: out.clear(); return S_OK;
    case VT_I2: out = toU16(std::to_string(byRef ? *v->piVal : v->iVal)); return S_OK;
    case VT_I4: out = toU16(std::to_string(byRef ? *v->plVal : v->lVal)); return S_OK;
    case VT_UI1: out = toU16(std::to_string(byRef ? *v->pbVal : v->bVal)); return S_OK;
    case VT_R4: out = toU16(invariantNumber(byRef ? *v->pfltVal : v->fltVal)); return S_OK;
    case VT_R8: out = toU16(invariantNumber(byRef ? *v->pdblVal : v->dblVal)); return S_OK;
    // Any value other than VARIANT_FALSE counts as true, not just VARIANT_TRUE.
    case VT_BOOL: out = (byRef ? *v->pboolVal : v->boolVal) != VARIANT_FALSE ? u"True" : u"False"; return S_OK;
    case VT_BSTR: {
        BSTR s = byRef ? *v->pbstrVal : v->bstrVal;
        // The length comes from the string itself, not from a search for its end, so embedded NULs
        // are kept; a null string has length 0 and gives empty text.
        out.assign(s ? s : u"", SysStringLen(s));
        return S_OK;
    }
    default: return DISP_E_TYPEMISMATCH;
    }
}

std::string toUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    // Writes one code point as one to four bytes, six bits in each byte after the lead: U+00E9
    // becomes C3 A9.
    auto put = [&out](char32_t c) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // A high surrogate counts only with a low one right after it. D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = U+1F600, and the extra step of i passes over the second half.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            put(0x10000 + ((char32_t{c} - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00));
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // UTF-8 has no encoding for a surrogate on its own, so the replacement character takes
            // its place.
            put(0xFFFD);
        } else {
            put(c);
        }
    }
    return out;
}

std::u16string toUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t c = 0;
        // The smallest code point that needs this length; a smaller result is an overlong form and
        // is refused below.
        char32_t minimum = 0;
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, c = lead & 0x1F, minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, c = lead & 0x0F, minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, c = lead & 0x07, minimum = 0x10000;
        }
        // Counts the bytes used up, the lead byte included. It stays 1 for a byte that cannot
        // start a sequence, so the loop moves forward on bad input too.
        std::size_t taken = 1;
        bool valid = length > 0;
        while (valid && taken < length) {
            if (i + taken >= text.size()) {
                valid = false;
                break;
            }
            const auto next = static_cast<unsigned char>(text[i + taken]);
            // The byte that breaks the sequence is not counted, so it is read again as a lead: E2
            // 82 41 gives one replacement and then "A".
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            c = (c << 6) | (next & 0x3F);
            ++taken;
        }
        // The bytes were well formed, but the value may still be overlong, beyond Unicode or a
        // surrogate: E0 80 80 decodes to 0, below 0x800, and gives one replacement for all three
        // bytes.
        if (valid && (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) valid = false;
        if (!valid) {
            // One replacement for the lead byte and the continuation bytes that followed it.
            out.push_back(0xFFFD);
            i += taken;
            continue;
        }
        // Splits the 20 bits left after the subtraction into two halves: U+1F600 leaves 0xF600,
        // which gives D83D and DE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
        i += length;
    }
    return out;
}

bool equalsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) noexcept
{
    // Only A to Z are folded, so accented letters must match exactly. Texts of different length
    // are unequal, because std::equal is given both ends.
    const auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](char16_t x, char16_t y) { return fold(x) == fold(y); });
}

} // namespace automation
