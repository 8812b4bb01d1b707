/*
 * Gives the element tests their common ground: host classes registered before the first test,
 * fresh shared state around each one, and helpers that build fakes, read elements and turn them
 * into XML text and back. The helpers check their calls with EXPECT and carry on, so a failure is
 * recorded while the caller still gets a value such as null, -1 or an empty text.
 */
#include "ElementFixture.h"

#include "workbench/app/HostRegistration.h"
#include "workbench/framework/PlugInDirectory.h"

#include "platform/automation/Errors.h"

void ElementFixture::SetUpTestSuite() { ASSERT_EQ(workbench::registerHostClasses(), S_OK); }

void ElementFixture::SetUp()
{
    fakes::journal().clear();
    automation::clearErrorInfo();
}

void ElementFixture::TearDown()
{
    // Must come before the counts, because elements still held by the directory would be reported
    // as outliving the test. The test body's local pointers are already gone by now.
    workbench::PlugInDirectory::shared()->clear();
    EXPECT_EQ(fakes::liveElements(), 0) << "fake elements outlived the test";
    EXPECT_EQ(fakes::liveRecords(), 0) << "fake records outlived the test";
}

ComPtr<fakes::FakeTest> ElementFixture::newTest(LONG id) { return fakes::FakePlugIn::makeElement<fakes::FakeTest>(id); }

ComPtr<fakes::FakeSequence> ElementFixture::newSequence(LONG id)
{
    return fakes::FakePlugIn::makeElement<fakes::FakeSequence>(id);
}

ComPtr<workbench::XmlDocument> ElementFixture::newDocument() { return make<workbench::XmlDocument>(); }

std::string ElementFixture::xmlOf(workbench::XmlDocument* document, IXmlElement* element)
{
    // The text is written from the document's root, so the element has to be made the root first.
    EXPECT_EQ(document->setDocumentElement(element), S_OK);
    return document->xml();
}

std::string ElementFixture::savedText(ITestElement* element, LONG saveMode)
{
    const ComPtr<workbench::XmlDocument> document = newDocument();
    ComPtr<IXmlElement> saved;
    EXPECT_EQ(element->Save(document->interface<IXmlDocument>(), saveMode, saved.put()), S_OK);
    // An empty text means that Save gave no element.
    return saved ? xmlOf(document.get(), saved.get()) : std::string();
}

ComPtr<IXmlElement> ElementFixture::parse(std::string_view xml)
{
    const ComPtr<workbench::XmlDocument> document = newDocument();
    EXPECT_EQ(document->loadUtf8(xml), S_OK);
    ComPtr<IXmlElement> root;
    EXPECT_EQ(document->get_DocumentElement(root.put()), S_OK);
    // The local document reference ends here, so callers work with the root alone.
    return root;
}

LONG ElementFixture::idOf(ITestElement* element)
{
    LONG id = -1;
    EXPECT_EQ(element->get_ID(&id), S_OK);
    return id;
}

ComPtr<ITestElement> ElementFixture::parentOf(ITestElement* element)
{
    ComPtr<ITestElement> parent;
    EXPECT_EQ(element->get_Parent(parent.put()), S_OK);
    return parent;
}

std::vector<LONG> ElementFixture::childIds(ISequenceBase* container)
{
    std::vector<LONG> ids;
    LONG count = 0;
    EXPECT_EQ(container->get_Count(&count), S_OK);
    // Items are numbered from 1: a count of 2 reads items 1 and 2. A null child is left out, which
    // makes the list shorter than the count.
    for (LONG index = 1; index <= count; ++index) {
        ComPtr<ITestElement> child;
        EXPECT_EQ(container->get_item(index, child.put()), S_OK);
        if (child) ids.push_back(idOf(child.get()));
    }
    return ids;
}

std::u16string ElementFixture::nameOf(ITestElement* element)
{
    ComPtr<IElementInfo> info;
    EXPECT_EQ(element->get_Info(info.put()), S_OK);
    Bstr name;
    // An element without info gives an empty name, the same as one that was never named.
    if (info) {
        EXPECT_EQ(info->get_Name(name.put()), S_OK);
    }
    return name.str();
}
