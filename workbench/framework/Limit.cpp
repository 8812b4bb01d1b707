/*
 * Holds one limit entry and converts it between text, stored XML and single-precision numbers.
 * Text enters through parseLimit, whether from Initialize, which fails on bad text, or from load,
 * which reports it and leaves that limit unset. Errors inside the interface methods are thrown and
 * turned into an HRESULT by guarded. An unset limit is an empty optional throughout, so that a
 * limit of 0 stays distinct from none.
 */
#include "workbench/framework/Limit.h"

#include "workbench/framework/FrameworkXml.h"
#include "workbench/services/common/ServiceText.h"

#include "platform/automation/Conversions.h"
#include "platform/automation/Errors.h"

#include <cmath>
#include <limits>

namespace workbench {

namespace {

constexpr char16_t source[] = u"Velmo.Limit";

constexpr char16_t keyAttribute[] = u"Key";
constexpr char16_t unitAttribute[] = u"Unit";
constexpr char16_t highAttribute[] = u"High";
constexpr char16_t lowAttribute[] = u"Low";

void checkIndex(LONG index)
{
    if (index != Limit::highIndex && index != Limit::lowIndex)
        throw HResultError(DISP_E_BADINDEX, u"a limit index is 0 (high) or 1 (low)", source);
}

std::optional<float> parsedOrThrow(BSTR text, std::u16string_view which)
{
    std::optional<float> limit;
    const HRESULT hr = Limit::parseLimit(text::view(text), limit);
    if (FAILED(hr))
        throw HResultError(hr, u"the " + std::u16string(which) + u" limit \"" + std::u16string(text::view(text)) +
                                   u"\" is no number",
                           source);
    return limit;
}

// A stored limit; unset (and reported) when its text is no number.
std::optional<float> storedLimit(IXmlElement* element, std::u16string_view name, ILog* log)
{
    // Missing attributes read as "", which parseLimit takes as unset without an error, so only
    // text that is present but unusable is reported.
    const std::optional<std::u16string> text = fwxml::attribute(element, name);
    if (!text) return std::nullopt;
    std::optional<float> limit;
    if (FAILED(Limit::parseLimit(*text, limit)))
        fwxml::logProblem(log, u"Limit: the " + std::u16string(name) + u" value \"" + *text +
                                   u"\" is no number; the limit stays unset");
    return limit;
}

} // namespace

Limit::Limit(std::u16string key, std::u16string unit, std::optional<float> high, std::optional<float> low)
    : m_key(std::move(key)), m_unit(std::move(unit)), m_high(high), m_low(low)
{
}

HRESULT STDMETHODCALLTYPE Limit::get_Key(BSTR* pVal)
{
    return guarded([&]() -> HRESULT {
        if (!pVal) return E_POINTER;
        *pVal = text::newBstr(m_key);
        return S_OK;
    });
}

HRESULT STDMETHODCALLTYPE Limit::get_Value(LONG lIndex, FLOAT* pVal)
{
    return guarded([&]() -> HRESULT {
        // Unset and 0 look alike in this answer; get_Present tells them apart. A bad index throws
        // in limitAt before anything is written to pVal.
        if (!pVal) return E_POINTER;
        *pVal = limitAt(lIndex).value_or(0.0f);
        return S_OK;
    });
}

HRESULT STDMETHODCALLTYPE Limit::get_Present(LONG lIndex, VARIANT_BOOL* pVal)
{
    return guarded([&]() -> HRESULT {
        if (!pVal) return E_POINTER;
        *pVal = limitAt(lIndex) ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    });
}

HRESULT STDMETHODCALLTYPE Limit::Initialize(BSTR sKey, BSTR sUnit, BSTR sHigh, BSTR sLow)
{
    return guarded([&] {
        // Both texts are parsed before the first member is assigned, so a bad low limit cannot
        // leave a new high limit or key behind.
        const std::optional<float> high = parsedOrThrow(sHigh, u"high");
        const std::optional<float> low = parsedOrThrow(sLow, u"low");
        m_key = text::view(sKey);
        m_unit = text::view(sUnit);
        m_high = high;
        m_low = low;
    });
}

bool Limit::admits(float value) const noexcept
{
    // The negated comparisons matter for NaN: each comparison with it is false, so it fails
    // whichever limit is set, where value > *m_high would let it through. With high 0.3 and low 0,
    // the readings 0.3 and 0 both pass.
    if (m_high && !(value <= *m_high)) return false;
    if (m_low && !(value >= *m_low)) return false;
    return true;
}

ComPtr<Limit> Limit::clone() const { return make<Limit>(m_key, m_unit, m_high, m_low); }

ComPtr<IXmlElement> Limit::save(IXmlDocument* document) const
{
    ComPtr<IXmlElement> element = fwxml::createElement(document, u"Limit");
    fwxml::setAttribute(element.get(), keyAttribute, m_key);
    fwxml::setAttribute(element.get(), unitAttribute, m_unit);
    // This asks whether a limit is set, not whether it is nonzero, so a limit of 0 is written and
    // survives the next load.
    if (m_high) fwxml::setAttribute(element.get(), highAttribute, limitText(m_high));
    if (m_low) fwxml::setAttribute(element.get(), lowAttribute, limitText(m_low));
    return element;
}

ComPtr<Limit> Limit::load(IXmlElement* element, ILog* log)
{
    return make<Limit>(fwxml::attribute(element, keyAttribute).value_or(u""),
                       fwxml::attribute(element, unitAttribute).value_or(u""),
                       storedLimit(element, highAttribute, log), storedLimit(element, lowAttribute, log));
}

HRESULT Limit::parseLimit(std::u16string_view text, std::optional<float>& out) noexcept
{
    if (text.empty()) {
        out.reset();
        return S_OK;
    }
    double number = 0.0;
    const HRESULT hr = automation::textToNumber(text, number);
    // On failure `out` keeps its former value; storedLimit relies on this, passing an empty
    // optional that then stays unset.
    if (FAILED(hr)) return hr;
    // Below half a step past the largest float a number still rounds to a finite float (the
    // shortest text of the largest float, "3.4028235E+38", lies above it).
    const double beyondFloat = static_cast<double>(std::numeric_limits<float>::max()) + std::ldexp(1.0, 103);
    // The largest float is 2^128 - 2^104 and its step is 2^104, so the bound is 2^128 - 2^103. A
    // number exactly on the bound is a tie that would round to infinity, hence >= and not >. The
    // test comes before the cast so that only numbers with a finite float result reach it.
    if (!std::isfinite(number) || std::fabs(number) >= beyondFloat) return DISP_E_OVERFLOW;
    out = static_cast<float>(number);
    return S_OK;
}

std::u16string Limit::limitText(std::optional<float> limit)
{
    return limit ? automation::toUtf16(automation::invariantNumber(*limit)) : std::u16string();
}

std::optional<float> Limit::limitAt(LONG index) const
{
    // Without this check any index other than 0 would be answered with the low limit.
    checkIndex(index);
    return index == highIndex ? m_high : m_low;
}

} // namespace workbench
