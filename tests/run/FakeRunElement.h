// A top-level element for the run engine's tests: its Perform writes "perform NAME" to a journal,
// tells the setup the next step it was given for this performance (0 when none is left), and may
// say it is done or run something inside the performance (an interruption, say).
#pragma once

#include "StubTestElement.h"

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/FrameworkObjects.h"
#include "velmoVORN/host/HostContract.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace fakes {

class FakeRunElement : public StubTestElement<FakeRunElement> {
public:
    FakeRunElement(std::string name, std::vector<std::string>& journal) : m_name(std::move(name)), m_journal(journal) {}

    // The next steps of the coming performances, in order.
    std::deque<LONG> steps;
    bool tellsDone = true;
    // Whether Perform fails (after telling its step).
    HRESULT answer = S_OK;
    std::function<void()> during;

    HRESULT STDMETHODCALLTYPE Perform(ITestSetup* itsSetup) override
    {
        m_journal.push_back("perform " + m_name);
        if (during) during();
        if (!steps.empty()) {
            itsSetup->SetNextStep(steps.front());
            steps.pop_front();
        }
        if (tellsDone) itsSetup->ElementDone(this);
        return answer;
    }

protected:
    ~FakeRunElement() override = default;

private:
    std::string m_name;
    std::vector<std::string>& m_journal;
};

} // namespace fakes
