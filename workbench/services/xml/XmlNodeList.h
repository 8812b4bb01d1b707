// The child nodes of an element, as they were when the list was asked for, behind IXmlNodeList.
// Node objects are made as items are asked for; the list keeps the document's tree alive.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/HostServices.h"

#include <pugixml.hpp>

#include <memory>
#include <vector>

namespace workbench {

class XmlTree;

class XmlNodeList : public ComObject<XmlNodeList, IXmlNodeList> {
public:
    XmlNodeList(std::shared_ptr<XmlTree> tree, std::vector<pugi::xml_node> nodes);

    // An index outside 0 .. Count - 1 fails with DISP_E_BADINDEX.
    HRESULT STDMETHODCALLTYPE get_item(LONG lIndex, IXmlNode** pVal) override;
    HRESULT STDMETHODCALLTYPE get_Count(LONG* pVal) override;

protected:
    ~XmlNodeList() override;

private:
    std::shared_ptr<XmlTree> tree_;
    std::vector<pugi::xml_node> nodes_;
};

} // namespace workbench
