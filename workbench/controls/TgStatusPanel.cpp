/*
 * Forwards the status word and text to the command bar, or answers E_UNEXPECTED once the bar's
 * widget has been deleted.
 */
#include "workbench/controls/TgStatusPanel.h"

#include "workbench/services/language/Language.h"

namespace workbench {

HRESULT TgStatusPanel::put_Status(SHORT iStatus)
{
    if (!m_bar) return E_UNEXPECTED;
    m_bar->setStatus(iStatus);
    return S_OK;
}

HRESULT TgStatusPanel::put_Text(BSTR sText)
{
    if (!m_bar) return E_UNEXPECTED;
    m_bar->setStatusText(Language::toQString(sText));
    return S_OK;
}

} // namespace workbench
