/*
 * Turns XML elements into one-line text and XML text into elements, so that tests can compare
 * documents as strings. text() hangs the element into the fixture's own document and reads that
 * back, so the document's former root is replaced; parse() uses a new document instead.
 */
#include "XmlFixture.h"

#include <gtest/gtest.h>

XmlFixture::XmlFixture() : m_document(make<workbench::XmlDocument>()) {}

std::string XmlFixture::text(IXmlElement* element) const
{
    if (!element) return "(null)";
    EXPECT_EQ(m_document->setDocumentElement(element), S_OK);
    std::string xml = m_document->xml();
    if (xml.rfind("<?xml", 0) == 0) xml.erase(0, xml.find("?>") + 2);
    // One line: the document's indentation (a line break and the blanks after it) goes.
    std::string line;
    // A line break inside an element's text would go the same way.
    for (std::size_t i = 0; i < xml.size(); ++i) {
        if (xml[i] != '\n') {
            line += xml[i];
            continue;
        }
        while (i + 1 < xml.size() && xml[i + 1] == ' ') ++i;
    }
    return line;
}

ComPtr<IXmlElement> XmlFixture::parse(std::string_view xml)
{
    ComPtr<workbench::XmlDocument> document = make<workbench::XmlDocument>();
    EXPECT_EQ(document->loadUtf8(xml), S_OK) << xml;
    ComPtr<IXmlElement> root;
    EXPECT_EQ(document->get_DocumentElement(root.put()), S_OK);
    return root;
}
