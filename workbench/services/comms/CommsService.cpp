/*
 * Answers lookups against the one override this service holds, and hands out port lists. An answer
 * without a value tells CommPortList to go on to the registry store.
 */
#include "workbench/services/comms/CommsService.h"

#include "platform/automation/Errors.h"
#include "workbench/services/comms/CommPortList.h"

#include <algorithm>

namespace workbench {

namespace {

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameDevice(std::string_view a, std::string_view b)
{
    // Both ends are passed, so a name that is only a prefix of the other does not match.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

} // namespace

std::optional<std::int32_t> CommsService::overriddenPort(std::string_view device) const
{
    if (!m_override || !sameDevice(device, m_override->device)) return std::nullopt;
    return m_override->port;
}

std::optional<std::string> CommsService::overriddenPath(std::int32_t port) const
{
    // The path returned may be empty, which differs from no value.
    if (!m_override || port != m_override->port) return std::nullopt;
    return m_override->path;
}

HRESULT CommsService::get_Ports(ICommPortList** pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    return guarded([&] { *pVal = make<CommPortList>().detach(); });
}

} // namespace workbench
