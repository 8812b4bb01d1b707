/*
 * Forwards three toolbar events to the guide window, or drops them with S_OK once disconnected.
 */
#include "velmoVORN/views/TestGuideEvents.h"

#include "velmoVORN/views/FTestGuide.h"

HRESULT TestGuideEvents::Click(ITgButton* pButton, VARIANT_BOOL fFlag)
{
    // Holds a reference, so that this object outlives a click that ends the window's own.
    const ComPtr<TestGuideEvents> self = selfRef();
    if (m_guide) m_guide->xtbToolbar_Click(pButton, fFlag != VARIANT_FALSE);
    return S_OK;
}

HRESULT TestGuideEvents::SizeChanged()
{
    if (m_guide) m_guide->xtbToolbar_SizeChanged();
    return S_OK;
}

HRESULT TestGuideEvents::StandardChosen()
{
    if (m_guide) m_guide->xtbToolbar_StandardChosen();
    return S_OK;
}
