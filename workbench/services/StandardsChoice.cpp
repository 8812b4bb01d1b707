/*
 * Swaps the held collection for another; null leaves none chosen.
 */
#include "workbench/services/StandardsChoice.h"

namespace workbench {

void StandardsChoice::choose(IStandardCollection* standards) noexcept { m_standards.reset(standards); }

} // namespace workbench
