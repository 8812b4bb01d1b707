/*
 * Holds a command and its parameters, which stay as they were constructed, and hands out each text
 * as a new string that the caller has to free.
 */
#include "workbench/services/comms/CommMessage.h"

#include "platform/automation/Errors.h"
#include "workbench/services/comms/CommsText.h"

namespace workbench {

using comms_text::toBstr;

CommMessage::CommMessage(QString command, QStringList parameters)
    : m_command(std::move(command)), m_parameters(std::move(parameters))
{
}

HRESULT CommMessage::get_Command(BSTR* pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    return guarded([&] { *pVal = toBstr(m_command).detach(); });
}

HRESULT CommMessage::get_ParameterCount(LONG* pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = static_cast<LONG>(m_parameters.size());
    return S_OK;
}

HRESULT CommMessage::get_Parameter(LONG lIndex, BSTR* pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    // With two parameters, 0 and 1 pass and 2 is refused; the caller's pointer is already null by
    // then.
    if (lIndex < 0 || lIndex >= m_parameters.size()) return DISP_E_BADINDEX;
    return guarded([&] { *pVal = toBstr(m_parameters[lIndex]).detach(); });
}

} // namespace workbench
