// The guided performance of a VORN test or sequence: Perform opens the element's own test guide
// window and shows it modally; the navigation commands of the window end that display and tell
// the host's setup the next step: 0 next, 1 previous, 2 abort, 3 skip, 4 not applicable.
//
// The test and the sequence differ in three places: the test makes sure of a result before it asks
// the setup CanRun, the sequence only once CanRun answered True; not applicable and skip go on to
// every child of a sequence (children without IVORNTest are passed over); an aborted test gets
// status 4, an aborted sequence status 0 (not run). The abort question of a test has the test's
// guide window as owner, that of a sequence none; the answer is cleared before the question is
// asked, so that a prompt closed without an answer never takes an earlier yes for this one. An
// abort confirmed while a run waits for the tester stops the run: no command of the run goes out
// any more. A test in its own guide ends the session at once (its end, STST 210 and EREM, is sent
// from inside the run's wait, which then ends); a sequence's current child ends it at the reply to
// a command already sent, else when its run call returns. The result (without a service record),
// the guide and the next step are set at once.
//
// Every step goes on after a failing one: an element without a result, guide window, setup or
// session skips what needs it.
#pragma once

#include "platform/automation/Types.h"
#include "velmoVORN/host/ContractValues.h"

#include <string_view>

struct ITestSetup;
class CVORNTestElement;
class CVORNSequence;

class GuidedPerformance {
public:
    static constexpr std::u16string_view kAbortQuestionKey =
        u"202::Do you want to end this test and discard all previous test results?";

    template <class Element>
    static HRESULT Perform(Element& element, ITestSetup* itsSetup);
    template <class Element>
    static HRESULT NATest(Element& element);
    template <class Element>
    static HRESULT SkipTest(Element& element);
    template <class Element>
    static HRESULT NextTest(Element& element);
    template <class Element>
    static HRESULT PrevTest(Element& element);
    template <class Element>
    static HRESULT AbortTest(Element& element);

private:
    template <class Element>
    static void showGuide(Element& element, ITestSetup* setup);
    template <class Element>
    static void makeSureOfResult(Element& element);
    template <class Element>
    static void hideGuide(Element& element);
    template <class Element>
    static void setNextStep(Element& element, NextStep step);
    // Asks the abort question over owner (none: no owner) and keeps the answer in the element.
    template <class Element>
    static void askAbortQuestion(Element& element, bool ownedByGuide);
    // Calls operation on every child of the sequence that answers IVORNTest.
    template <class Operation>
    static void forEachChild(CVORNSequence& sequence, Operation&& operation);
};
