// Helpers that every test-data record uses: host objects by class identity, language texts,
// walking the children of a stored element, and keeping stored numbers readable.
#pragma once

#include "platform/automation/Bstr.h"
#include "platform/automation/ComPtr.h"
#include "platform/automation/Runtime.h"
#include "platform/automation/Variant.h"
#include "velmoVORN/host/HostServices.h"

#include <functional>
#include <string>
#include <string_view>

namespace testdata {

// The language section of every text of the plug-in.
inline constexpr std::u16string_view LanguageSection = u"VORN";

// Elements of a stored result and of its measurements.
inline constexpr std::u16string_view StatusElement = u"Status";
inline constexpr std::u16string_view MeasurementElement = u"Measurement";

// A new host object of class clsid as interface T (a global service answers its one instance);
// null when the host cannot make one.
template <class T>
ComPtr<T> createHostObject(REFCLSID clsid) noexcept
{
    ComPtr<T> object;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, T::iid, object.put_void()))) object.reset();
    return object;
}

// The language service's text of key in the plug-in's section, without arguments; "" when the
// service cannot answer.
std::u16string languageText(std::u16string_view key);

// The report's own translation of key in the plug-in's section, without arguments; "" without a
// report or when it cannot answer.
std::u16string reportText(IReport* report, std::u16string_view key);

// Calls visit for every child element of parent, by index from the first to the last, with the
// child's exact name. Nodes that are no elements, and children that cannot be read, are passed
// over.
void forEachChildElement(IXmlElement* parent, const std::function<void(std::u16string_view name, IXmlElement* child)>& visit);

// Appends child to parent (as the node it is); a failure is the caller's to handle.
HRESULT appendChild(IXmlElement* parent, IXmlElement* child);

// Hands text out through a result parameter.
HRESULT returnText(std::u16string_view text, BSTR* pVal);

// Hands a number out through a result parameter.
HRESULT returnNumber(LONG number, LONG* pVal);

// The number a variant holds (converted to a double); a failure for a value without one. An empty
// value holds 0.
HRESULT numberOf(const Variant& value, double& out) noexcept;

// The value as a finite double: a number beyond the range of a double (an over-long reading text)
// stays at the largest finite magnitude of its sign, so that its stored text reads back as a
// number. Not-a-number gives 0.
double finiteValue(double value) noexcept;

} // namespace testdata
