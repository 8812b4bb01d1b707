/*
 * Keeps messages and unloaded elements in two independent lists, each in order of arrival, until
 * clear() empties both.
 */
#include "workbench/services/errors/LoadLog.h"

namespace workbench {

LoadLog::~LoadLog() = default;

void LoadLog::add(std::u16string message) { messages_.push_back(std::move(message)); }

void LoadLog::addUnloaded(Unloaded element) { unloaded_.push_back(std::move(element)); }

void LoadLog::clear() noexcept
{
    messages_.clear();
    unloaded_.clear();
}

} // namespace workbench
