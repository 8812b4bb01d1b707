/*
 * Judges values against a list of limit entries and carries a standard to and from its stored XML
 * element. The COM methods check their pointers, turn BSTRs into text views and leave the judging
 * and adding to evaluate and addLimit, which C++ callers use directly. They share one vector of
 * Limit objects, whose order clone, save and load all preserve.
 */
#include "workbench/framework/Standard.h"

#include "workbench/framework/FrameworkXml.h"
#include "workbench/services/common/ServiceText.h"

#include "platform/automation/Conversions.h"
#include "platform/automation/Errors.h"
#include "platform/automation/VariantEnumerator.h"

namespace workbench {

namespace {

constexpr char16_t source[] = u"Velmo.Standard";

constexpr char16_t alphaNameAttribute[] = u"AlphaName";
constexpr char16_t completeNameAttribute[] = u"CompleteName";
constexpr char16_t flagsAttribute[] = u"Flags";
constexpr char16_t limitElement[] = u"Limit";

// A missing or empty attribute reads as 0 without a word, while text that cannot be turned into a
// 32-bit number is logged first. Neither stops the load, so a standard with a bad flag word still
// keeps its names and limits.
LONG storedFlags(IXmlElement* element, ILog* log)
{
    const std::u16string text = fwxml::attribute(element, flagsAttribute).value_or(u"");
    if (text.empty()) return 0;
    double number = 0.0;
    std::int32_t flags = 0;
    if (FAILED(automation::textToNumber(text, number)) || FAILED(automation::roundToInt32(number, flags))) {
        fwxml::logProblem(log, u"Standard: the flags \"" + text + u"\" are no number; they read as 0");
        return 0;
    }
    return flags;
}

} // namespace

Standard::Standard(std::u16string alphaName, std::u16string completeName, LONG flags)
    : m_alphaName(std::move(alphaName)), m_completeName(std::move(completeName)), m_flags(flags)
{
}

HRESULT STDMETHODCALLTYPE Standard::get_AlphaName(BSTR* pVal)
{
    return guarded([&]() -> HRESULT {
        if (!pVal) return E_POINTER;
        *pVal = text::newBstr(m_alphaName);
        return S_OK;
    });
}

HRESULT STDMETHODCALLTYPE Standard::get_CompleteName(BSTR* pVal)
{
    return guarded([&]() -> HRESULT {
        if (!pVal) return E_POINTER;
        *pVal = text::newBstr(m_completeName);
        return S_OK;
    });
}

HRESULT STDMETHODCALLTYPE Standard::get_Limits(IEnumVARIANT** pVal)
{
    return guarded([&]() -> HRESULT {
        if (!pVal) return E_POINTER;
        *pVal = nullptr;
        // A standard without entries answers S_OK with a null enumerator, so the caller has to
        // test the pointer as well as the result.
        if (m_limits.empty()) return S_OK;
        std::vector<Variant> items;
        items.reserve(m_limits.size());
        // The items refer to the same Limit objects that the standard holds: later additions do
        // not show in the enumerator, but a change to an existing limit does.
        for (const ComPtr<Limit>& limit : m_limits) items.emplace_back(limit->interface<IDispatch>());
        *pVal = makeEnumerator(std::move(items)).detach();
        return S_OK;
    });
}

HRESULT STDMETHODCALLTYPE Standard::AddLimit(ILimit* ilmLimit)
{
    return guarded([&]() -> HRESULT {
        if (!ilmLimit) return E_POINTER;
        // The vector holds the concrete class, because evaluate, clone and save call members of
        // Limit itself; an object that cannot be traced back to that class is refused.
        ComPtr<Limit> limit = query_class<Limit>(ilmLimit);
        if (!limit) throw HResultError(E_INVALIDARG, u"the limit was not made by this host", source);
        addLimit(std::move(limit));
        return S_OK;
    });
}

HRESULT STDMETHODCALLTYPE Standard::Evaluate(BSTR sLimitKey, FLOAT rValue, VARIANT, LONG* pVal)
{
    return guarded([&]() -> HRESULT {
        if (!pVal) return E_POINTER;
        *pVal = evaluate(text::view(sLimitKey), rValue);
        return S_OK;
    });
}

HRESULT STDMETHODCALLTYPE Standard::Initialize(BSTR sAlphaName, BSTR sCompleteName, LONG lFlags)
{
    return guarded([&] {
        // Both names are copied before the first is replaced, so a failed allocation leaves the
        // old pair and flags together.
        std::u16string alphaName(text::view(sAlphaName));
        std::u16string completeName(text::view(sCompleteName));
        m_alphaName = std::move(alphaName);
        m_completeName = std::move(completeName);
        m_flags = lFlags;
    });
}

// The entry must not be null, since evaluate, clone and save dereference each one unchecked.
void Standard::addLimit(ComPtr<Limit> limit) { m_limits.push_back(std::move(limit)); }

bool Standard::isNamed(std::u16string_view alphaName, std::u16string_view completeName) const noexcept
{
    return m_alphaName == alphaName && m_completeName == completeName;
}

// Entries of another key, or without a bound, are skipped and so cannot turn noLimit into passed.
// With two entries of one key, high limits 0.3 and 0.2, the value 0.25 passes the first, fails the
// second and gives failed.
LONG Standard::evaluate(std::u16string_view key, float value) const noexcept
{
    bool bounded = false;
    for (const ComPtr<Limit>& limit : m_limits) {
        if (limit->key() != key || !limit->setsBound()) continue;
        // One violated entry settles the answer whatever the others say; passed needs the loop to
        // reach its end.
        if (!limit->admits(value)) return failed;
        bounded = true;
    }
    return bounded ? passed : noLimit;
}

ComPtr<Standard> Standard::clone() const
{
    ComPtr<Standard> copy = make<Standard>(m_alphaName, m_completeName, m_flags);
    // Each limit is cloned because addLimit shares what it is given; without this, editing a limit
    // of the copy would change the original too.
    for (const ComPtr<Limit>& limit : m_limits) copy->addLimit(limit->clone());
    return copy;
}

ComPtr<IXmlElement> Standard::save(IXmlDocument* document) const
{
    ComPtr<IXmlElement> element = fwxml::createElement(document, u"Standard");
    fwxml::setAttribute(element.get(), alphaNameAttribute, m_alphaName);
    fwxml::setAttribute(element.get(), completeNameAttribute, m_completeName);
    fwxml::setAttribute(element.get(), flagsAttribute, automation::toUtf16(automation::invariantNumber(m_flags)));
    for (const ComPtr<Limit>& limit : m_limits) fwxml::appendChild(element.get(), limit->save(document).get());
    return element;
}

ComPtr<Standard> Standard::load(IXmlElement* element, ILog* log)
{
    ComPtr<Standard> standard = make<Standard>(fwxml::attribute(element, alphaNameAttribute).value_or(u""),
                                               fwxml::attribute(element, completeNameAttribute).value_or(u""),
                                               storedFlags(element, log));
    // Children are taken in document order, the order in which save appended them, so the entries
    // come back in their old sequence.
    for (const ComPtr<IXmlElement>& child : fwxml::childElements(element))
        if (fwxml::nameOf(child.get()) == limitElement) standard->addLimit(Limit::load(child.get(), log));
    return standard;
}

} // namespace workbench
