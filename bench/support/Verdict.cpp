#include "bench/support/Verdict.h"

void Verdict::require(QJsonObject& figure, bool ok)
{
    figure["within_target"] = ok;
    m_met = m_met && ok;
}
