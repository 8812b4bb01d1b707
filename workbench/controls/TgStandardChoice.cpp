/*
 * Hands out the two stored names as freshly made BSTRs; the out pointer is nulled first, so a
 * failed copy leaves the caller a null string.
 */
#include "workbench/controls/TgStandardChoice.h"

#include "workbench/services/language/Language.h"

#include "platform/automation/Errors.h"

namespace workbench {

HRESULT TgStandardChoice::get_AlphaName(BSTR* pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    return guarded([&] { *pVal = Language::newBstr(m_alphaName); });
}

HRESULT TgStandardChoice::get_CompleteName(BSTR* pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    return guarded([&] { *pVal = Language::newBstr(m_completeName); });
}

} // namespace workbench
