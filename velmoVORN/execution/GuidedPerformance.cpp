/*
 * Carries out the guide window's commands for tests and sequences with one set of templates.
 * Perform stores the setup in the element and blocks in the guide's modal loop; the commands
 * arrive from inside that loop, update the result where they need to, hide the guide and then set
 * the next step, which is therefore in place when Perform returns. The setup, the guide link and
 * the prompt answer are shared through the element.
 */
#include "velmoVORN/execution/GuidedPerformance.h"

#include "velmoVORN/execution/CVORNSequence.h"
#include "velmoVORN/execution/CVORNTestElement.h"
#include "velmoVORN/execution/FYesNoPrompt.h"
#include "velmoVORN/testdata/CVORNResultData.h"
#include "velmoVORN/views/FTestGuide.h"

#include <memory>
#include <type_traits>

namespace {

// Used with if constexpr where a branch compiles for one kind only: forEachChild, for example,
// takes a CVORNSequence and would not accept a test.
template <class Element>
constexpr bool isSequence = std::is_same_v<Element, CVORNSequence>;

// Both differ from 0, which stands for a question without an answer.
constexpr LONG kAnswerYes = 1;
constexpr LONG kAnswerNo = 2;

} // namespace

// An existing result is kept as it is; only a missing one, or one that cannot be read, is replaced
// by a new record. An element without a base is left alone.
template <class Element>
void GuidedPerformance::makeSureOfResult(Element& element)
{
    const auto& base = element.Base();
    if (!base) return;
    ComPtr<IResultData> result;
    ignore_failure(base->get_Result(result.put()));
    if (!result) ignore_failure(base->putref_Result(make<CVORNResultData>().get()));
}

template <class Element>
void GuidedPerformance::showGuide(Element& element, ITestSetup* setup)
{
    ITestElement* self = element.template interface<ITestElement>();
    auto guide = std::make_unique<FTestGuide>();
    guide->Initialize(self, setup);
    // The link must be set before exec, because commands given during the modal display find the
    // window through it. It is cleared before the window is destroyed, so that no later command
    // reaches a window that is gone.
    element.SetTestGuide(ComPtr<CVORNGuideLink>(guide->Link()));
    guide->exec();
    element.SetTestGuide(nullptr);
    guide.reset();
}

template <class Element>
HRESULT GuidedPerformance::Perform(Element& element, ITestSetup* itsSetup)
{
    // The element stays alive while its window is shown, whatever the host drops meanwhile.
    const ComPtr<Element> keep(&element);
    const ComPtr<ITestSetup> setup(itsSetup);
    // Stored before anything else, since setNextStep takes the setup from the element and not from
    // a parameter.
    element.SetSetup(setup);
    if constexpr (!isSequence<Element>) makeSureOfResult(element);
    element.SetStandalone(true);
    if (element.canRun()) {
        if constexpr (isSequence<Element>) makeSureOfResult(element);
        // Next is the preset: a guide closed without a command leaves it standing, and a command
        // given in the guide overwrites it. When canRun refuses, no guide opens and the next step
        // is not touched.
        setNextStep(element, NextStep::Next);
        showGuide(element, setup.get());
    }
    element.SetStandalone(false);
    return S_OK;
}

template <class Element>
void GuidedPerformance::hideGuide(Element& element)
{
    // The local reference keeps the link alive during Hide, even if the element drops its own
    // meanwhile.
    const ComPtr<CVORNGuideLink> guide(element.TestGuide());
    if (guide) guide->Hide();
}

template <class Element>
void GuidedPerformance::setNextStep(Element& element, NextStep step)
{
    const ComPtr<ITestSetup> setup(element.Setup());
    if (setup) ignore_failure(setup->SetNextStep(contractValue(step)));
}

template <class Operation>
void GuidedPerformance::forEachChild(CVORNSequence& sequence, Operation&& operation)
{
    LONG count = 0;
    if (FAILED(sequence.get_Count(&count))) return;
    // Items count from 1, so a count of 3 reads 1, 2 and 3. A child that cannot be read is passed
    // over and the rest are still visited. The pointer given to operation is only held for that
    // call.
    for (LONG index = 1; index <= count; ++index) {
        ComPtr<ITestElement> child;
        if (FAILED(sequence.get_item(index, child.put())) || !child) continue;
        ComPtr<IVORNTest> test;
        if (SUCCEEDED(child->QueryInterface(IVORNTest::iid, test.put_void())) && test) operation(test.get());
    }
}

template <class Element>
HRESULT GuidedPerformance::NATest(Element& element)
{
    const ComPtr<Element> keep(&element);
    if constexpr (isSequence<Element>) {
        makeSureOfResult(element);
        if (const ComPtr<CVORNResultData> result = element.ResultData()) {
            // Status and measurement are settled before the service record is built, so that it is
            // not built from the earlier outcome. A failure in building is dropped, and the
            // children are still reached.
            result->SetStatus(CVORNResultData::NotApplicable);
            result->SetMeasurement(nullptr);
            ignore_failure(guarded([&] { result->BuildServiceRecord(element.template interface<ITestElement>()); }));
        }
        forEachChild(element, [](IVORNTest* child) { ignore_failure(child->NATest()); });
    } else {
        ignore_failure(guarded([&] { element.RecordNotApplicable(); }));
    }
    element.elementDone();
    hideGuide(element);
    setNextStep(element, NextStep::NotApplicable);
    return S_OK;
}

template <class Element>
HRESULT GuidedPerformance::SkipTest(Element& element)
{
    const ComPtr<Element> keep(&element);
    // Skipping removes the result instead of giving it a status, so the element is left without a
    // record of an earlier run.
    element.removeResult();
    if constexpr (isSequence<Element>) forEachChild(element, [](IVORNTest* child) { ignore_failure(child->SkipTest()); });
    element.elementDone();
    hideGuide(element);
    setNextStep(element, NextStep::Skip);
    return S_OK;
}

// Only moves on: unlike NATest and SkipTest, this command and PrevTest leave the result and the
// children as they are and do not call elementDone.
template <class Element>
HRESULT GuidedPerformance::NextTest(Element& element)
{
    const ComPtr<Element> keep(&element);
    hideGuide(element);
    setNextStep(element, NextStep::Next);
    return S_OK;
}

template <class Element>
HRESULT GuidedPerformance::PrevTest(Element& element)
{
    const ComPtr<Element> keep(&element);
    hideGuide(element);
    setNextStep(element, NextStep::Previous);
    return S_OK;
}

template <class Element>
void GuidedPerformance::askAbortQuestion(Element& element, bool ownedByGuide)
{
    const ComPtr<CVORNGuideLink> guide(element.TestGuide());
    QWidget* owner = ownedByGuide && guide ? guide->Window() : nullptr;
    FYesNoPrompt prompt(owner);
    // The handler runs inside exec, when the prompt emits the choice. With the prompt as context
    // object the connection ends with it, so the captured element reference is not used later.
    QObject::connect(&prompt, &FYesNoPrompt::YesNoOption, &prompt, [&element](long eynoChoice) {
        element.SetPromptAnswer(eynoChoice == FYesNoPrompt::kChoiceYes ? kAnswerYes : kAnswerNo);
    });
    // An answer left from an earlier question must not count for this one: a prompt closed without
    // an answer aborts nothing.
    element.SetPromptAnswer(0);
    element.SetPromptForm(&prompt);
    prompt.SetQuestion(kAbortQuestionKey);
    prompt.exec();
    // The element holds a plain pointer to a prompt on this stack frame, so it has to be cleared
    // before the function returns.
    element.SetPromptForm(nullptr);
    prompt.Unload();
}

template <class Element>
HRESULT GuidedPerformance::AbortTest(Element& element)
{
    const ComPtr<Element> keep(&element);
    askAbortQuestion(element, !isSequence<Element>);
    // No and a prompt closed without an answer both end here, with the guide still open and the
    // next step unchanged.
    if (element.PromptAnswer() != kAnswerYes) return S_OK;
    // Read only after the question, because a run can go on or finish while the prompt is shown.
    if (element.Session()) {
        // A run waits for the tester further down the stack. It sends nothing more either way. A
        // test in its own guide ends the session here, inside that wait (each wait keeps its own
        // clock), and the wait ends with it; a sequence's child ends it at the reply to a command
        // already sent, else when its run call returns.
        ignore_failure(element.StopTest());
        if (!isSequence<Element> && element.Standalone()) element.endSession();
    } else {
        element.endSession();
    }
    if (const ComPtr<CVORNResultData> result = element.ResultData()) {
        // Written after the run was stopped and the session ended, so that this status replaces
        // one set on the way.
        result->SetStatus(isSequence<Element> ? CVORNResultData::NotRun : CVORNResultData::Aborted);
        // Neither status keeps a service record: no letter of an earlier pass stays behind.
        ignore_failure(guarded([&] { result->BuildServiceRecord(element.template interface<ITestElement>()); }));
    }
    hideGuide(element);
    setNextStep(element, NextStep::Abort);
    return S_OK;
}

// The template bodies are in a .cpp file, so other files can link only to the versions
// instantiated here. A new element type needs its own use of this macro, and a new public command
// needs a line in it.
#define GUIDED_PERFORMANCE_FOR(Element)                                                                    \
    template HRESULT GuidedPerformance::Perform<Element>(Element&, ITestSetup*);                            \
    template HRESULT GuidedPerformance::NATest<Element>(Element&);                                          \
    template HRESULT GuidedPerformance::SkipTest<Element>(Element&);                                        \
    template HRESULT GuidedPerformance::NextTest<Element>(Element&);                                        \
    template HRESULT GuidedPerformance::PrevTest<Element>(Element&);                                        \
    template HRESULT GuidedPerformance::AbortTest<Element>(Element&);

GUIDED_PERFORMANCE_FOR(CVORNTestElement)
GUIDED_PERFORMANCE_FOR(CVORNSequence)
