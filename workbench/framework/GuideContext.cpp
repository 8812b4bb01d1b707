/*
 * Publishes the running test run's device and element places in the one shared instance, from a
 * Scope's construction to its destruction.
 */
#include "workbench/framework/GuideContext.h"

#include "workbench/services/common/HostServiceInstances.h"

namespace workbench {

GuideContext::Scope::Scope(QString device, std::map<IUnknown*, Place> places)
{
    const ComPtr<GuideContext> context = HostServiceInstances::instance<GuideContext>();
    context->m_device = std::move(device);
    context->m_places = std::move(places);
}

GuideContext::Scope::~Scope()
{
    // Asking for the instance could create it anew, so a Scope that outlives it leaves here.
    if (!HostServiceInstances::exists<GuideContext>()) return;
    const ComPtr<GuideContext> context = HostServiceInstances::instance<GuideContext>();
    context->m_device.clear();
    context->m_places.clear();
}

IUnknown* GuideContext::identityOf(IUnknown* element)
{
    if (!element) return nullptr;
    ComPtr<IUnknown> identity;
    if (FAILED(element->QueryInterface(IUnknown::iid, identity.put_void()))) return nullptr;
    // The reference is released on return; the pointer serves as a key for comparison, not as
    // ownership.
    return identity.get();
}

std::optional<GuideContext::Place> GuideContext::placeOf(IUnknown* element) const
{
    const auto found = m_places.find(identityOf(element));
    if (found == m_places.end()) return std::nullopt;
    return found->second;
}

} // namespace workbench
