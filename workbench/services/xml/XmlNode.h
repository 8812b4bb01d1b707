// A node of a host XML document that is not an element (a text or a CDATA section), behind
// IXmlNode: what a child list hands out beside elements, and what AppendChild takes to move the
// text elsewhere. It keeps its document's tree alive.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/HostServices.h"

#include <pugixml.hpp>

#include <memory>

namespace workbench {

class XmlTree;

class XmlNode : public ComObject<XmlNode, IXmlNode> {
public:
    static constexpr GUID class_id = make_guid("5B8E1A36-2D7F-4C90-A4E3-91F6C08D2B57");

    XmlNode(std::shared_ptr<XmlTree> tree, pugi::xml_node node);

    // The object for any node of a tree: an XmlElement for elements, an XmlNode for the others.
    static ComPtr<IXmlNode> wrap(const std::shared_ptr<XmlTree>& tree, pugi::xml_node node);

    const std::shared_ptr<XmlTree>& tree() const noexcept { return tree_; }
    pugi::xml_node node() const noexcept { return node_; }

protected:
    ~XmlNode() override;

private:
    std::shared_ptr<XmlTree> tree_;
    pugi::xml_node node_;
};

} // namespace workbench
