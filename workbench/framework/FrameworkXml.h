// XML plumbing shared by the framework objects' Load and Save: they read and write the elements that
// the plug-in hands them through the host XML interfaces only, so that any document of the host
// works. Writing throws HResultError (Save passes failures on); reading tells what it could not read
// by an empty result, so that Load takes what it can.
#pragma once

#include "platform/automation/ComPtr.h"
#include "platform/automation/Errors.h"
#include "velmoVORN/host/HostServices.h"
#include "workbench/services/common/ServiceText.h"
#include "workbench/services/errors/LoadLog.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace workbench::fwxml {

// A new, detached element of the document.
inline ComPtr<IXmlElement> createElement(IXmlDocument* document, std::u16string_view name)
{
    if (!document) throw HResultError(E_POINTER, u"no document to write into");
    ComPtr<IXmlElement> element;
    THROW_IF_FAILED(document->CreateElement(Bstr(name).get(), element.put()));
    if (!element) throw HResultError(E_FAIL, u"the document made no element");
    return element;
}

inline void setAttribute(IXmlElement* element, std::u16string_view name, std::u16string_view value)
{
    THROW_IF_FAILED(element->put_Attribute(Bstr(name).get(), Bstr(value).get()));
}

inline void appendChild(IXmlElement* parent, IXmlElement* child)
{
    const ComPtr<IXmlNode> node = ComPtr<IXmlElement>(child).as<IXmlNode>();
    if (!node) throw HResultError(E_NOINTERFACE, u"the element is no node of the document");
    THROW_IF_FAILED(parent->AppendChild(node.get()));
}

// The attribute's text; nothing when it cannot be read. A missing attribute reads as "".
inline std::optional<std::u16string> attribute(IXmlElement* element, std::u16string_view name)
{
    Bstr value;
    if (FAILED(element->get_Attribute(Bstr(name).get(), value.put()))) return std::nullopt;
    return value.str();
}

// The element's name; "" when it cannot be read (such an element matches no stored name).
inline std::u16string nameOf(IXmlElement* element)
{
    Bstr name;
    if (FAILED(element->get_Name(name.put()))) return {};
    return name.str();
}

// The child elements, in document order; texts and comments are left out, and so is any child
// that cannot be reached.
inline std::vector<ComPtr<IXmlElement>> childElements(IXmlElement* element)
{
    std::vector<ComPtr<IXmlElement>> children;
    ComPtr<IXmlNodeList> nodes;
    LONG count = 0;
    if (FAILED(element->get_ChildNodes(nodes.put())) || !nodes || FAILED(nodes->get_Count(&count))) return children;
    for (LONG index = 0; index < count; ++index) {
        ComPtr<IXmlNode> node;
        if (FAILED(nodes->get_item(index, node.put())) || !node) continue;
        if (ComPtr<IXmlElement> child = node.as<IXmlElement>()) children.push_back(std::move(child));
    }
    return children;
}

// Tells the host's load log what could not be loaded; a log of another kind is not written to.
inline void logProblem(ILog* log, std::u16string message)
{
    if (const ComPtr<LoadLog> ours = query_class<LoadLog>(log)) ours->add(std::move(message));
}

} // namespace workbench::fwxml
