/*
 * Passes each call on to the connected window; the three operations first take a reference to the
 * link, because a re-entrant caller may release its last one meanwhile.
 */
#include "velmoVORN/common/CVORNGuideLink.h"

void CVORNGuideLink::ShowResult(ITestElement* iteTest)
{
    const ComPtr<CVORNGuideLink> self = selfRef();
    if (m_guide) m_guide->ShowResult(iteTest);
}

void CVORNGuideLink::RefreshMtiData()
{
    const ComPtr<CVORNGuideLink> self = selfRef();
    if (m_guide) m_guide->RefreshMtiData();
}

void CVORNGuideLink::Hide()
{
    const ComPtr<CVORNGuideLink> self = selfRef();
    if (m_guide) m_guide->Hide();
}

QWidget* CVORNGuideLink::Window() const { return m_guide ? m_guide->Window() : nullptr; }
