// Host XML documents for the records to save into and load from, and their text.
#pragma once

#include "platform/automation/ComPtr.h"
#include "velmoVORN/host/HostServices.h"
#include "workbench/services/xml/XmlDocument.h"

#include <string>
#include <string_view>

class XmlFixture {
public:
    XmlFixture();

    IXmlDocument* document() const { return m_document->interface<IXmlDocument>(); }

    // The text of element as the document element on one line, without the XML declaration and
    // the indentation; "(null)" for a null element.
    std::string text(IXmlElement* element) const;
    // The document element of a new document read from xml (fails the test when it does not parse).
    static ComPtr<IXmlElement> parse(std::string_view xml);

private:
    ComPtr<workbench::XmlDocument> m_document;
};
