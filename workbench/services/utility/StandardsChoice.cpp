/*
 * Replaces the collection of chosen standards; null leaves none chosen.
 */
#include "workbench/services/utility/StandardsChoice.h"

namespace workbench {

void StandardsChoice::choose(IStandardCollection* standards) noexcept { m_standards.reset(standards); }

} // namespace workbench
