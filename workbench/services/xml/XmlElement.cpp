/*
 * Gives callers access to one element of a shared tree: its name, attributes, children and text.
 * An element object is only a handle, the node plus a pointer to its tree, so several objects may
 * stand for the same node and see each other's changes. Names and texts coming in are checked and
 * converted to UTF-8 before the tree is changed, which means that a refused argument leaves it as
 * it was. Failures are thrown inside guarded and come back as codes. Null output pointers are
 * rejected before that.
 */
#include "workbench/services/xml/XmlElement.h"

#include "workbench/services/common/ServiceText.h"
#include "workbench/services/xml/StoredText.h"
#include "workbench/services/xml/XmlNode.h"
#include "workbench/services/xml/XmlNodeList.h"
#include "workbench/services/xml/XmlTree.h"

#include "platform/automation/Errors.h"

namespace workbench {

namespace {

constexpr char16_t kXmlElementSource[] = u"Velmo.XmlElement";

[[noreturn]] void failElement(HRESULT code, const std::string& description)
{
    throw HResultError(code, automation::toUtf16(description), kXmlElementSource);
}

// Converts a name to UTF-8 and throws if XML does not allow it; `what` only fills the message
// ("element" or "attribute").
std::string checkedName(BSTR name, const char* what)
{
    std::string utf8 = text::utf8(name);
    if (!XmlTree::isValidName(utf8)) failElement(E_INVALIDARG, "\"" + utf8 + "\" is not an XML " + what + " name");
    return utf8;
}

// `where` names the text for the error: "the attribute \"Name\" of <Info>", "the text of <Value>".
std::string checkedText(std::u16string_view value, const std::string& where)
{
    // The check runs on the UTF-16 text because an unpaired surrogate must be found before the
    // conversion to UTF-8.
    if (const std::optional<StoredText::Fault> fault = StoredText::xmlFault(value))
        failElement(E_INVALIDARG, where + " holds " + StoredText::describe(*fault) + ": XML 1.0 cannot carry it");
    return automation::toUtf8(value);
}

std::string textOfElement(const char* element) { return std::string("the text of <") + element + ">"; }

// The tree node behind a node object of ours; an empty node for anything else.
pugi::xml_node nodeOf(IXmlNode* object, std::shared_ptr<XmlTree>& tree)
{
    // Both wrapper classes stand behind IXmlNode, so each is tried in turn. `tree` is set only on
    // a match, and the caller has to test the returned node first.
    if (const ComPtr<XmlElement> element = query_class<XmlElement>(object)) {
        tree = element->tree();
        return element->node();
    }
    if (const ComPtr<XmlNode> node = query_class<XmlNode>(object)) {
        tree = node->tree();
        return node->node();
    }
    return {};
}

bool hasNul(const std::string& utf8) { return utf8.find('\0') != std::string::npos; }

void appendPcdata(pugi::xml_node element, const std::string& utf8)
{
    // Skipping an empty text avoids an empty text node, which would make HasChildNodes report a
    // child.
    if (!utf8.empty()) element.append_child(pugi::node_pcdata).set_value(utf8.c_str());
}

} // namespace

XmlElement::XmlElement(std::shared_ptr<XmlTree> tree, pugi::xml_node node) : tree_(std::move(tree)), node_(node) {}

XmlElement::~XmlElement() = default;

HRESULT XmlElement::get_Name(BSTR* pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    return guarded([&] { *pVal = text::newBstrFromUtf8(node_.name()); });
}

HRESULT XmlElement::put_Name(BSTR sName)
{
    return guarded([&] { node_.set_name(checkedName(sName, "element").c_str()); });
}

HRESULT XmlElement::get_Attribute(BSTR sName, BSTR* pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    return guarded([&] {
        // A missing attribute reads as "", the same as one that is present but empty, because
        // pugixml gives an empty value for a null attribute handle.
        const std::string name = text::utf8(sName);
        // A name with U+0000 names no attribute (it must not match the part before it).
        const char* value = hasNul(name) ? "" : node_.attribute(name.c_str()).value();
        *pVal = text::newBstrFromUtf8(value);
    });
}

HRESULT XmlElement::put_Attribute(BSTR sName, BSTR sValue)
{
    return guarded([&] {
        const std::string name = checkedName(sName, "attribute");
        const std::string value =
            checkedText(text::view(sValue), "the attribute \"" + name + "\" of <" + node_.name() + ">");
        // An existing attribute is reused, since a second one of the same name would make the XML
        // malformed. Both arguments are checked above, so a refused value does not leave a new
        // empty attribute behind.
        pugi::xml_attribute attribute = node_.attribute(name.c_str());
        if (!attribute) attribute = node_.append_attribute(name.c_str());
        attribute.set_value(value.c_str());
    });
}

HRESULT XmlElement::get_ChildNodes(IXmlNodeList** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    return guarded([&] {
        // The handles are copied into a vector, so later appends or moves do not change the length
        // or order of the list.
        std::vector<pugi::xml_node> children;
        for (pugi::xml_node child : node_.children()) children.push_back(child);
        *pVal = make<XmlNodeList>(tree_, std::move(children)).detach();
    });
}

HRESULT XmlElement::AppendChild(IXmlNode* pChild)
{
    if (!pChild) return E_POINTER;
    return guarded([&] {
        std::shared_ptr<XmlTree> childTree;
        const pugi::xml_node child = nodeOf(pChild, childTree);
        // Trees are compared by pointer: an object made before a LoadXml still holds the old tree
        // and is refused here.
        if (!child || childTree != tree_) failElement(E_INVALIDARG, "the node to append belongs to another document");
        // pugixml returns an empty node when the target lies inside the moved node, and moves
        // nothing in that case.
        if (!node_.append_move(child)) failElement(E_INVALIDARG, "an element cannot be appended into itself or below itself");
    });
}

HRESULT XmlElement::HasChildNodes(VARIANT_BOOL* pVal)
{
    // Any kind of child counts, so an element holding only text answers true.
    if (!pVal) return E_POINTER;
    *pVal = node_.first_child() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT XmlElement::get_Text(BSTR* pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    return guarded([&] { *pVal = text::newBstrFromUtf8(XmlTree::textOf(node_)); });
}

HRESULT XmlElement::AddTextChild(BSTR sName, BSTR sText)
{
    return guarded([&] {
        const std::string name = checkedName(sName, "element");
        const std::string value = checkedText(text::view(sText), textOfElement(name.c_str()));
        // The child is added only after both the name and the text have passed, so a failure
        // cannot leave a half-built child.
        appendPcdata(node_.append_child(name.c_str()), value);
    });
}

HRESULT XmlElement::SelectChild(BSTR sName, LONG lIndex, IXmlElement** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    return guarded([&] {
        if (lIndex < 0) failElement(E_INVALIDARG, "a child index counts from 0");
        const std::string name = text::utf8(sName);
        // pugixml compares names as C strings, so a name with U+0000 would match the part before
        // it. Such a name selects nothing, and the call succeeds with a null output.
        if (hasNul(name)) return;
        LONG seen = 0;
        for (pugi::xml_node child : node_.children(name.c_str())) {
            // The index counts only children of that name: with children a, b, a, index 1 of "a"
            // is the third child. Running out of matches is no error and leaves the output null.
            if (seen++ == lIndex) {
                *pVal = make<XmlElement>(tree_, child).detach();
                return;
            }
        }
    });
}

HRESULT XmlElement::appendText(std::u16string_view text)
{
    return guarded([&] { appendPcdata(node_, checkedText(text, textOfElement(node_.name()))); });
}

} // namespace workbench
