/*
 * Makes initialised elements, XML objects and the error service for the tests, and reads links and
 * values back through the host's interfaces. Creation failures are reported as non-fatal gtest
 * expectations and the possibly null pointer is still returned, so callers must cope with null.
 * The readers report nothing: they turn a failed call into null, 0 or a marker text, which the
 * comparison in the test then shows.
 */
#include "ExecutionTestSupport.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/ComObject.h"
#include "platform/automation/Runtime.h"
#include "velmoVORN/host/HostClasses.h"
#include "velmoVORN/host/VORNTest.h"

#include <gtest/gtest.h>

namespace execution_test {

HRESULT initialize(ITestElement* element, LONG testId)
{
    Bstr plugInId(u"VORN(IN)");
    // Initialize takes the address of a BSTR; text is a plain copy of the handle, and plugInId
    // stays the owner until the call is over.
    BSTR text = plugInId.get();
    return element->Initialize(&text, testId, testId);
}

ComPtr<CVORNTestElement> newTest(LONG testId)
{
    ComPtr<CVORNTestElement> test;
    EXPECT_EQ(CVORNTestElement::Create(test), S_OK);
    // Without this check a failed Create would end in a null dereference. A failed Initialize is
    // reported too, but the object is still returned.
    if (test) {
        EXPECT_EQ(initialize(test->interface<ITestElement>(), testId), S_OK);
    }
    return test;
}

ComPtr<CVORNSequence> newSequence(LONG testId)
{
    ComPtr<CVORNSequence> sequence;
    EXPECT_EQ(CVORNSequence::Create(sequence), S_OK);
    if (sequence) {
        EXPECT_EQ(initialize(sequence->interface<ITestElement>(), testId), S_OK);
    }
    return sequence;
}

ComPtr<IXmlDocument> newDocument()
{
    ComPtr<IXmlDocument> document;
    EXPECT_EQ(CoCreateInstance(CLSID_XmlDocument, nullptr, CLSCTX_INPROC_SERVER, IXmlDocument::iid,
                               document.put_void()),
              S_OK);
    return document;
}

ComPtr<IXmlElement> newXmlElement(IXmlDocument* document, std::u16string_view name)
{
    ComPtr<IXmlElement> element;
    EXPECT_EQ(document->CreateElement(Bstr(name).get(), element.put()), S_OK);
    return element;
}

ComPtr<workbench::ErrorService> errorService()
{
    ComPtr<IErrorService> service;
    EXPECT_EQ(CoCreateInstance(CLSID_ErrorService, nullptr, CLSCTX_INPROC_SERVER, IErrorService::iid,
                               service.put_void()),
              S_OK);
    return query_class<workbench::ErrorService>(service.get());
}

ComPtr<ITestElement> parentOf(ITestElement* element)
{
    ComPtr<ITestElement> parent;
    if (FAILED(element->get_Parent(parent.put()))) parent.reset();
    return parent;
}

LONG testIdOf(ITestElement* element)
{
    LONG value = 0;
    if (FAILED(element->get_TestID(&value))) return 0;
    return value;
}

LONG idOf(ITestElement* element)
{
    LONG value = 0;
    if (FAILED(element->get_ID(&value))) return 0;
    return value;
}

LONG countOf(ITestContainer* container)
{
    LONG value = 0;
    if (FAILED(container->get_Count(&value))) return 0;
    return value;
}

ComPtr<ITestElement> itemOf(ITestContainer* container, LONG index)
{
    ComPtr<ITestElement> item;
    if (FAILED(container->get_item(index, item.put()))) item.reset();
    return item;
}

std::u16string expectedUnitsOf(IUnknown* element)
{
    ComPtr<IVORNTest> test = com_ref(element).as<IVORNTest>();
    // The two marker texts keep a missing interface and a failed getter apart from units that are
    // really empty.
    if (!test) return u"<no IVORNTest>";
    Bstr units;
    if (FAILED(test->get_ExpectedUnits(units.put()))) return u"<failed>";
    return units.str();
}

ComPtr<ITestElement> limitsOwnerOf(ITestElement* element)
{
    ComPtr<ILimitData> limits;
    ComPtr<ITestElement> owner;
    // The getter may succeed with null limits, so both conditions are needed before get_Owner is
    // called.
    if (SUCCEEDED(element->get_Limits(limits.put())) && limits) {
        if (FAILED(limits->get_Owner(owner.put()))) owner.reset();
    }
    return owner;
}

} // namespace execution_test
