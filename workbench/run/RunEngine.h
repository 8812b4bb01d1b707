// The host's run engine: performs a procedure's top-level elements one at a time through
// ITestElement Perform with the run's setup, and follows the next step that each Perform leaves
// in the setup:
//     0 next          the element is done; go on with the next one
//     1 previous      the element is done; perform the one before it again (the first stays first)
//     2 abort         the procedure ends here; the element counts as aborted, the rest stay not run
//     3 skip          the element's result is gone; it counts as skipped; go on with the next
//     4 not applicable  the element is done (not applicable); go on with the next
// The next step is reset to 0 before each Perform, so a window closed without a command counts as
// "next". A Perform that fails is told to the listener and the run goes on with the next element.
//
// After each element the listener hears of it (to store the results and show the progress); an
// interruption asked for meanwhile (interrupt(), from a signal) ends the run after the element that
// is being performed returns.
#pragma once

#include "platform/automation/ComPtr.h"
#include "velmoVORN/host/HostContract.h"
#include "workbench/run/RunSetup.h"

#include <functional>
#include <vector>

namespace workbench {

class RunEngine {
public:
    enum class Disposition { NotRun, Done, Skipped, Aborted };
    enum class Ending { Complete, Aborted, Interrupted };

    struct Listener {
        // Before the element at `index` is performed.
        std::function<void(std::size_t index)> starting;
        // After it returned, with what became of it.
        std::function<void(std::size_t index, Disposition disposition)> finished;
        // A Perform that failed with `code`.
        std::function<void(std::size_t index, HRESULT code)> failed;
    };

    RunEngine(std::vector<ComPtr<ITestElement>> elements, ComPtr<RunSetup> setup, Listener listener);

    // Performs the procedure; returns how it ended.
    Ending run();
    // Ends the run once the element being performed returns.
    void interrupt() noexcept { m_interrupted = true; }
    bool interrupted() const noexcept { return m_interrupted; }

    // The element being performed; null between elements.
    ITestElement* current() const noexcept { return m_current; }
    const std::vector<ComPtr<ITestElement>>& elements() const noexcept { return m_elements; }
    Disposition disposition(std::size_t index) const { return m_dispositions.at(index); }

private:
    std::vector<ComPtr<ITestElement>> m_elements;
    ComPtr<RunSetup> m_setup;
    Listener m_listener;
    std::vector<Disposition> m_dispositions;
    ITestElement* m_current = nullptr;
    bool m_interrupted = false;
};

} // namespace workbench
