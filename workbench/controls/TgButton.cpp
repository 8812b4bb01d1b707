/*
 * Passes the host's enabling and showing of one command to the toolbar by the command's
 * identifier; a bar that answers false makes the call fail with E_UNEXPECTED.
 */
#include "workbench/controls/TgButton.h"

namespace workbench {

HRESULT TgButton::put_Enabled(VARIANT_BOOL fEnabled)
{
    if (!m_bar) return E_UNEXPECTED;
    return m_bar->setCommandEnabled(m_id, fEnabled != VARIANT_FALSE) ? S_OK : E_UNEXPECTED;
}

HRESULT TgButton::get_ID(LONG* pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = m_id;
    return S_OK;
}

HRESULT TgButton::put_Visible(VARIANT_BOOL fVisible)
{
    if (!m_bar) return E_UNEXPECTED;
    return m_bar->setCommandVisible(m_id, fVisible != VARIANT_FALSE) ? S_OK : E_UNEXPECTED;
}

} // namespace workbench
