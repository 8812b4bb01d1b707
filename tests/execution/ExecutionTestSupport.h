// Helpers of the execution tests: new initialised tests and sequences made as the catalogue makes
// them, host documents, and the links the tests look at.
#pragma once

#include "platform/automation/ComPtr.h"
#include "velmoVORN/execution/CVORNSequence.h"
#include "velmoVORN/execution/CVORNTestElement.h"
#include "workbench/services/errors/ErrorService.h"

#include <string>

namespace execution_test {

// Initialises element with "VORN(IN)" and testId as test and element identifier; the code of
// Initialize.
HRESULT initialize(ITestElement* element, LONG testId);

// A new test or sequence, initialised with testId (fails the calling test when it cannot be made).
ComPtr<CVORNTestElement> newTest(LONG testId);
ComPtr<CVORNSequence> newSequence(LONG testId);

ComPtr<IXmlDocument> newDocument();
ComPtr<IXmlElement> newXmlElement(IXmlDocument* document, std::u16string_view name);

// The workbench's error service, whose reports the tests read.
ComPtr<workbench::ErrorService> errorService();

// The test as the host holds it.
inline ITestElement* asElement(const ComPtr<CVORNTestElement>& test) { return test->interface<ITestElement>(); }

// Reads through the interfaces; null, 0 or "" when the call fails.
ComPtr<ITestElement> parentOf(ITestElement* element);
LONG testIdOf(ITestElement* element);
LONG idOf(ITestElement* element);
LONG countOf(ITestContainer* container);
ComPtr<ITestElement> itemOf(ITestContainer* container, LONG index);
std::u16string expectedUnitsOf(IUnknown* element);
// The element that the limit data names as its owner (ILimitData Owner).
ComPtr<ITestElement> limitsOwnerOf(ITestElement* element);

} // namespace execution_test
