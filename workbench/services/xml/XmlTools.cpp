/*
 * Converts statuses and typed values to small XML elements and back. Writing makes a detached
 * element in the owner's tree, fills it through the element's own checked operations and hands it
 * to the caller, who still has to append it. Reading goes through the IXmlElement interface alone,
 * parses the text according to the Type attribute and stores the outputs last. One table of type
 * tags serves both directions, so what is written can be recognised again. Helpers throw on
 * failure, and guarded turns that into the returned code.
 */
#include "workbench/services/xml/XmlTools.h"

#include "workbench/services/common/ServiceText.h"
#include "workbench/services/xml/XmlDocument.h"
#include "workbench/services/xml/XmlElement.h"
#include "workbench/services/xml/XmlTree.h"

#include "platform/automation/Errors.h"
#include "platform/automation/Variant.h"

#include <cmath>
#include <optional>
#include <string>

namespace workbench {

namespace {

constexpr char16_t kXmlToolsSource[] = u"Velmo.XmlTools";

[[noreturn]] void failTools(HRESULT code, std::u16string description)
{
    throw HResultError(code, std::move(description), kXmlToolsSource);
}

// Pairs a VARIANT type with the tag stored in the Type attribute.
struct TypeTag {
    VARTYPE vt;
    std::u16string_view name;
};

// Used for both writing and reading. A new type also needs a case in valueText and in typedValue,
// or it is refused there. VT_BSTR is absent because a text is stored without a Type.
constexpr TypeTag type_tags[] = {
    {VT_EMPTY, u"Empty"}, {VT_NULL, u"Null"}, {VT_I2, u"I2"},     {VT_I4, u"I4"},   {VT_R4, u"R4"},
    {VT_R8, u"R8"},       {VT_DATE, u"Date"}, {VT_BOOL, u"Bool"}, {VT_UI1, u"UI1"},
};

// Matches the tag exactly, case included; an unknown tag gives nullopt and the caller chooses the
// error.
std::optional<VARTYPE> typeOfTag(std::u16string_view name)
{
    for (const TypeTag& tag : type_tags)
        if (tag.name == name) return tag.vt;
    return std::nullopt;
}

std::u16string_view tagOfType(VARTYPE vt)
{
    for (const TypeTag& tag : type_tags)
        if (tag.vt == vt) return tag.name;
    failTools(DISP_E_BADVARTYPE, u"a value element holds texts, numbers, Booleans, Empty and Null only");
}

// Gives the element's content for a value. Empty and Null both give no text, so only the Type
// attribute tells them apart.
std::u16string valueText(const VARIANT& value)
{
    switch (value.vt) {
    case VT_EMPTY:
    case VT_NULL: return {};
    case VT_I2: return automation::toUtf16(std::to_string(value.iVal));
    case VT_I4: return automation::toUtf16(std::to_string(value.lVal));
    case VT_UI1: return automation::toUtf16(std::to_string(value.bVal));
    case VT_R4: return automation::toUtf16(automation::invariantNumber(value.fltVal));
    case VT_R8:
    // A VT_DATE value is a double in the same place of the union as dblVal, so it is written as
    // its plain day number.
    case VT_DATE: return automation::toUtf16(automation::invariantNumber(value.dblVal));
    case VT_BOOL: return value.boolVal != VARIANT_FALSE ? u"True" : u"False";
    default: failTools(DISP_E_BADVARTYPE, u"a value element holds texts, numbers, Booleans, Empty and Null only");
    }
}

[[noreturn]] void mismatch(std::u16string_view text, std::u16string_view type)
{
    failTools(DISP_E_TYPEMISMATCH, u"\"" + std::u16string(text) + u"\" is not a value of type " + std::u16string(type));
}

double numberOf(std::u16string_view text, std::u16string_view type)
{
    double number = 0;
    if (FAILED(automation::textToNumber(text, number))) mismatch(text, type);
    return number;
}

// A whole number within [low, high].
double wholeNumberOf(std::u16string_view text, std::u16string_view type, double low, double high)
{
    const double number = numberOf(text, type);
    // The floor test refuses fractions and NaN, the range test infinities and values that the
    // later cast could not hold. For I2, "2.5" fails the first and "40000" the second, being above
    // 32767.
    if (number != std::floor(number) || number < low || number > high) mismatch(text, type);
    return number;
}

// Builds the value for a known tag or throws a mismatch. `type` is there only for the error
// message.
Variant typedValue(VARTYPE vt, std::u16string_view text, std::u16string_view type)
{
    Variant result;
    VARIANT& v = *result.get();
    switch (vt) {
    // Empty, and Null below, are returned without looking at the element's text.
    case VT_EMPTY: break;
    case VT_NULL: return Variant::null();
    case VT_I2: return Variant(static_cast<std::int16_t>(wholeNumberOf(text, type, -32768.0, 32767.0)));
    case VT_I4: return Variant(static_cast<std::int32_t>(wholeNumberOf(text, type, -2147483648.0, 2147483647.0)));
    case VT_UI1:
        // Type and value are set by hand here, and for VT_DATE below, so that the result carries
        // exactly the stored type; a plain double would come back as VT_R8.
        v.vt = VT_UI1;
        v.bVal = static_cast<BYTE>(wholeNumberOf(text, type, 0.0, 255.0));
        break;
    case VT_R4: return Variant(static_cast<float>(numberOf(text, type)));
    case VT_R8: return Variant(numberOf(text, type));
    case VT_DATE:
        v.vt = VT_DATE;
        v.dblVal = numberOf(text, type);
        break;
    case VT_BOOL:
        // Only these two spellings are accepted, the ones valueText writes; "true" or "-1" is a
        // mismatch.
        if (text == u"True") return Variant(true);
        if (text == u"False") return Variant(false);
        mismatch(text, type);
    default: mismatch(text, type);
    }
    return result;
}

// Recovers the host's own class from the interface, since making elements needs the document's
// tree.
ComPtr<XmlDocument> ownDocument(IXmlDocument* document)
{
    ComPtr<XmlDocument> own = query_class<XmlDocument>(document);
    if (!own) failTools(E_INVALIDARG, u"the owner document is not a document of this host");
    return own;
}

// The element belongs to the document's tree but has no place in its content until someone appends
// it.
ComPtr<XmlElement> newElement(XmlDocument& document, const char* name)
{
    return make<XmlElement>(document.tree(), document.tree()->createElement(name));
}

Bstr textOf(IXmlElement& element)
{
    Bstr text;
    THROW_IF_FAILED(element.get_Text(text.put()));
    return text;
}

Bstr attributeOf(IXmlElement& element, std::u16string_view name)
{
    Bstr value;
    THROW_IF_FAILED(element.get_Attribute(Bstr(name).get(), value.put()));
    return value;
}

} // namespace

HRESULT XmlTools::NewDocument(IXmlDocument** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    return guarded([&] { *pVal = make<XmlDocument>().detach(); });
}

HRESULT XmlTools::WriteStatus(IXmlDocument* ixdOwner, LONG lStatus, BSTR sText, IXmlElement** pVal)
{
    if (!ixdOwner || !pVal) return E_POINTER;
    *pVal = nullptr;
    return guarded([&] {
        // The local pointer is const, so the result is detached from a copy: the copy's reference
        // goes to the caller and the local one is released at the end.
        const ComPtr<XmlElement> element = newElement(*ownDocument(ixdOwner), "Status");
        THROW_IF_FAILED(element->appendText(automation::toUtf16(std::to_string(lStatus))));
        // An empty text writes no attribute; ReadStatus gets "" for the missing one, so the status
        // reads back the same.
        if (!text::view(sText).empty()) THROW_IF_FAILED(element->put_Attribute(Bstr(u"Text").get(), sText));
        *pVal = ComPtr<XmlElement>(element).detach();
    });
}

HRESULT XmlTools::ReadStatus(IXmlElement* ixeIn, LONG* plStatus, BSTR* psText)
{
    if (!ixeIn || !plStatus) return E_POINTER;
    return guarded([&] {
        const Bstr content = textOf(*ixeIn);
        Bstr statusText = attributeOf(*ixeIn, u"Text");
        // Everything that can fail, the number included, comes before the first write to an
        // output, so a failure changes neither of them.
        const double number = wholeNumberOf(content.view(), u"status", -2147483648.0, 2147483647.0);
        *plStatus = static_cast<LONG>(number);
        // The text is optional: a null psText just drops it.
        if (psText) {
            // The caller's pointer must hold null or a valid BSTR, because the old text is freed
            // here; an uninitialised variable would be freed too.
            SysFreeString(*psText);
            *psText = statusText.detach();
        }
    });
}

HRESULT XmlTools::ReadValue(IXmlElement* ixeIn, VARIANT* pvValue)
{
    if (!ixeIn || !pvValue) return E_POINTER;
    return guarded([&] {
        const Bstr type = attributeOf(*ixeIn, u"Type");
        Bstr content = textOf(*ixeIn);
        Variant value;
        // A missing and an empty Type look alike here, and both mean that the content is a text
        // taken as it stands, so ".35" stays a text and is not parsed.
        if (type.empty()) {
            value = Variant(std::move(content));
        } else {
            const std::optional<VARTYPE> vt = typeOfTag(type.view());
            if (!vt) failTools(DISP_E_TYPEMISMATCH, u"unknown value type \"" + type.str() + u"\"");
            // The new value is complete before the caller's one is cleared, so a mismatch leaves
            // the old value in place.
            value = typedValue(*vt, content.view(), type.view());
        }
        // The caller's value is replaced only by a value read, and then released.
        THROW_IF_FAILED(VariantClear(pvValue));
        *pvValue = value.detach();
    });
}

HRESULT XmlTools::WriteValue(IXmlDocument* ixdOwner, VARIANT vValue, LONG, IXmlElement** pVal)
{
    if (!ixdOwner || !pVal) return E_POINTER;
    *pVal = nullptr;
    return guarded([&] {
        const ComPtr<XmlElement> element = newElement(*ownDocument(ixdOwner), "Value");
        // A text carries no Type, which is how ReadValue knows it from a number with the same
        // digits.
        if (vValue.vt == VT_BSTR) {
            THROW_IF_FAILED(element->appendText(text::view(vValue.bstrVal)));
        } else {
            // The type is looked up first, so an object or array is refused before any attribute
            // or text is written.
            const std::u16string_view tag = tagOfType(vValue.vt);
            THROW_IF_FAILED(element->put_Attribute(Bstr(u"Type").get(), Bstr(tag).get()));
            THROW_IF_FAILED(element->appendText(valueText(vValue)));
        }
        *pVal = ComPtr<XmlElement>(element).detach();
    });
}

} // namespace workbench
