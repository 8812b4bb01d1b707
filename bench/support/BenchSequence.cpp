/*
 * Creates the sequence, then creates, initialises and adds one test per identifier in the order
 * given; a failed step throws, so the caller never receives a partly filled sequence.
 */
#include "bench/support/BenchSequence.h"

#include "velmoVORN/execution/CVORNTestElement.h"

#include <stdexcept>

namespace {

void initialize(ITestElement* element, LONG testId)
{
    Bstr plugInId(u"VORN(IN)");
    // Initialize takes the address of a BSTR, hence the named variable; plugInId has to outlive
    // the call.
    BSTR text = plugInId.get();
    if (FAILED(element->Initialize(&text, testId, testId))) throw std::runtime_error("Initialize failed");
}

} // namespace

ComPtr<CVORNSequence> BenchSequence::of(std::span<const LONG> testIds)
{
    ComPtr<CVORNSequence> sequence;
    if (FAILED(CVORNSequence::Create(sequence))) throw std::runtime_error("no sequence");
    initialize(sequence->interface<ITestElement>(), 600);
    for (LONG id : testIds) {
        ComPtr<CVORNTestElement> test;
        if (FAILED(CVORNTestElement::Create(test))) throw std::runtime_error("no test");
        initialize(test->interface<ITestElement>(), id);
        if (FAILED(sequence->Add(test->interface<ITestElement>(), nullptr, 1))) throw std::runtime_error("Add failed");
    }
    return sequence;
}
