/*
 * Passes the host's showing and animating of the activity indicator to the toolbar, or answers
 * E_UNEXPECTED once the bar is gone.
 */
#include "workbench/controls/TgIndicator.h"

namespace workbench {

HRESULT TgIndicator::put_Visible(VARIANT_BOOL fVisible)
{
    if (!m_bar) return E_UNEXPECTED;
    m_bar->setIndicatorVisible(fVisible != VARIANT_FALSE);
    return S_OK;
}

HRESULT TgIndicator::put_Active(VARIANT_BOOL fActive)
{
    if (!m_bar) return E_UNEXPECTED;
    m_bar->setIndicatorActive(fActive != VARIANT_FALSE);
    return S_OK;
}

} // namespace workbench
