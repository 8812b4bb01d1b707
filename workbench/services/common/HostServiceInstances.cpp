#include "workbench/services/common/HostServiceInstances.h"

namespace workbench {

std::map<std::type_index, HostServiceInstances::Slot>& HostServiceInstances::instanceTable()
{
    static std::map<std::type_index, Slot> shared;
    return shared;
}

HostServiceInstances::Slot& HostServiceInstances::slotFor(std::type_index type) { return instanceTable()[type]; }

void HostServiceInstances::releaseAll() noexcept
{
    // A service released here may ask for another one while it goes: take the table out first
    // and repeat until nothing is left.
    while (!instanceTable().empty()) {
        std::map<std::type_index, Slot> released;
        released.swap(instanceTable());
    }
}

} // namespace workbench
