// A fixture for the element bases: the workbench's start-up registration, plug-in-like elements
// built on the bases (FakeElements.h), documents to save into and load from, and a check at the end
// of every test that no fake element or record outlived it (a base that leaks or a reference cycle
// shows there).
#pragma once

#include "FakeElements.h"

#include "platform/automation/ComPtr.h"
#include "velmoVORN/host/HostContract.h"
#include "workbench/services/xml/XmlDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

class ElementFixture : public testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    static ComPtr<fakes::FakeTest> newTest(LONG id);
    static ComPtr<fakes::FakeSequence> newSequence(LONG id);
    static ITestElement* asElement(fakes::FakeTest* test) { return test->interface<ITestElement>(); }
    static ITestElement* asElement(fakes::FakeSequence* sequence) { return sequence->interface<ITestElement>(); }

    static ComPtr<workbench::XmlDocument> newDocument();
    // The text of a document whose document element is `element`.
    static std::string xmlOf(workbench::XmlDocument* document, IXmlElement* element);
    // What element saves with that mode, as document text ("" when it saves nothing).
    static std::string savedText(ITestElement* element, LONG saveMode);
    // The document element of a text (it keeps its document alive).
    static ComPtr<IXmlElement> parse(std::string_view xml);

    static LONG idOf(ITestElement* element);
    static ComPtr<ITestElement> parentOf(ITestElement* element);
    // The identifiers of the children, in the container's order.
    static std::vector<LONG> childIds(ISequenceBase* container);
    static std::u16string nameOf(ITestElement* element);
};
