// An element of a host XML document, behind IXmlElement and IXmlNode. It keeps its document's tree
// alive. Names must be XML names; texts keep every character but U+0000 (E_INVALIDARG otherwise).
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/HostServices.h"

#include <pugixml.hpp>

#include <memory>

namespace workbench {

class XmlTree;

class XmlElement : public ComObject<XmlElement, IXmlElement, IXmlNode> {
public:
    static constexpr GUID class_id = make_guid("A7D2F4E1-6B3C-4F85-8D19-C2E05B7A6F34");

    XmlElement(std::shared_ptr<XmlTree> tree, pugi::xml_node node);

    HRESULT STDMETHODCALLTYPE get_Name(BSTR* pVal) override;
    HRESULT STDMETHODCALLTYPE put_Name(BSTR sName) override;
    HRESULT STDMETHODCALLTYPE get_Attribute(BSTR sName, BSTR* pVal) override;
    HRESULT STDMETHODCALLTYPE put_Attribute(BSTR sName, BSTR sValue) override;
    HRESULT STDMETHODCALLTYPE get_ChildNodes(IXmlNodeList** pVal) override;
    // Moves the node (an element or a text of the same document) to the end of this element's
    // children; a node cannot be appended into itself or below itself.
    HRESULT STDMETHODCALLTYPE AppendChild(IXmlNode* pChild) override;
    HRESULT STDMETHODCALLTYPE HasChildNodes(VARIANT_BOOL* pVal) override;
    HRESULT STDMETHODCALLTYPE get_Text(BSTR* pVal) override;
    HRESULT STDMETHODCALLTYPE AddTextChild(BSTR sName, BSTR sText) override;
    HRESULT STDMETHODCALLTYPE SelectChild(BSTR sName, LONG lIndex, IXmlElement** pVal) override;

    // The host's own operation: appends a text to the element's content (an empty text adds
    // nothing).
    HRESULT appendText(std::u16string_view text);

    const std::shared_ptr<XmlTree>& tree() const noexcept { return tree_; }
    pugi::xml_node node() const noexcept { return node_; }

protected:
    ~XmlElement() override;

private:
    std::shared_ptr<XmlTree> tree_;
    pugi::xml_node node_;
};

} // namespace workbench
