/*
 * Serves a fixed vector of node handles by index. Each request wraps the node anew, so asking
 * twice for an item gives two objects for one node, and the shared tree pointer keeps the handles
 * valid.
 */
#include "workbench/services/xml/XmlNodeList.h"

#include "workbench/services/xml/XmlNode.h"
#include "workbench/services/xml/XmlTree.h"

#include "platform/automation/Errors.h"

namespace workbench {

XmlNodeList::XmlNodeList(std::shared_ptr<XmlTree> tree, std::vector<pugi::xml_node> nodes)
    : tree_(std::move(tree)), nodes_(std::move(nodes))
{
}

XmlNodeList::~XmlNodeList() = default;

HRESULT XmlNodeList::get_item(LONG lIndex, IXmlNode** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    return guarded([&] {
        // With three nodes, 0 to 2 pass; negatives are refused before the unsigned cast.
        if (lIndex < 0 || static_cast<std::size_t>(lIndex) >= nodes_.size())
            throw HResultError(DISP_E_BADINDEX, u"no child node at that index", u"Velmo.XmlNodeList");
        *pVal = XmlNode::wrap(tree_, nodes_[static_cast<std::size_t>(lIndex)]).detach();
    });
}

HRESULT XmlNodeList::get_Count(LONG* pVal)
{
    if (!pVal) return E_POINTER;
    return guarded([&] { *pVal = static_cast<LONG>(nodes_.size()); });
}

} // namespace workbench
