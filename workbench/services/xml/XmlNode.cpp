/*
 * Wraps tree nodes for callers, choosing the class by node type and sharing ownership of the tree.
 */
#include "workbench/services/xml/XmlNode.h"

#include "workbench/services/xml/XmlElement.h"
#include "workbench/services/xml/XmlTree.h"

namespace workbench {

XmlNode::XmlNode(std::shared_ptr<XmlTree> tree, pugi::xml_node node) : tree_(std::move(tree)), node_(node) {}

XmlNode::~XmlNode() = default;

ComPtr<IXmlNode> XmlNode::wrap(const std::shared_ptr<XmlTree>& tree, pugi::xml_node node)
{
    // Elements need the fuller object, because callers may ask it for IXmlElement.
    if (node.type() == pugi::node_element) return ComPtr<IXmlNode>(make<XmlElement>(tree, node)->interface<IXmlNode>());
    return ComPtr<IXmlNode>(make<XmlNode>(tree, node)->interface<IXmlNode>());
}

} // namespace workbench
