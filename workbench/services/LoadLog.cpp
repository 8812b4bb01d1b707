/*
 * Keeps the messages of a load in the order they were added.
 */
#include "workbench/services/LoadLog.h"

namespace workbench {

LoadLog::~LoadLog() = default;

void LoadLog::add(std::u16string message) { messages_.push_back(std::move(message)); }

void LoadLog::clear() noexcept { messages_.clear(); }

} // namespace workbench
