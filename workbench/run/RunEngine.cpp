/*
 * Walks the elements by index: each pass resets the next step, performs the element between
 * beginElement and endElement, then reads the step, records the disposition and tells the listener
 * before the step moves the index or ends the run.
 */
#include "workbench/run/RunEngine.h"

namespace workbench {

RunEngine::RunEngine(std::vector<ComPtr<ITestElement>> elements, ComPtr<RunSetup> setup, Listener listener)
    : m_elements(std::move(elements)),
      m_setup(std::move(setup)),
      m_listener(std::move(listener)),
      m_dispositions(m_elements.size(), Disposition::NotRun)
{
}

RunEngine::Ending RunEngine::run()
{
    std::size_t index = 0;
    while (index < m_elements.size()) {
        if (m_interrupted) return Ending::Interrupted;
        const ComPtr<ITestElement> element = m_elements[index];
        if (m_listener.starting) m_listener.starting(index);
        m_setup->resetNextStep();
        m_current = element.get();
        m_setup->beginElement(element.get());
        const HRESULT performed = element->Perform(m_setup.get());
        m_setup->endElement(element.get());
        m_current = nullptr;
        const NextStep step = m_setup->nextStep();
        if (FAILED(performed) && m_listener.failed) m_listener.failed(index, performed);

        Disposition disposition = Disposition::Done;
        if (step == NextStep::Abort) disposition = Disposition::Aborted;
        else if (step == NextStep::Skip) disposition = Disposition::Skipped;
        m_dispositions[index] = disposition;
        if (m_listener.finished) m_listener.finished(index, disposition);

        // Abort is tested before the interruption, so a run with both ends as Aborted; an
        // interruption during the last element still gives Interrupted, not Complete.
        if (disposition == Disposition::Aborted) return Ending::Aborted;
        if (m_interrupted) return Ending::Interrupted;
        // Previous at index 2 leads to 1; at 0 it stays there, as the unsigned index would wrap
        // around.
        if (step == NextStep::Previous) index = index == 0 ? 0 : index - 1;
        else ++index;
    }
    return Ending::Complete;
}

} // namespace workbench
