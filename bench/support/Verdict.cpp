/*
 * Folds each figure's result into one flag that stays false after a miss and decides the exit
 * code.
 */
#include "bench/support/Verdict.h"

#include <QJsonDocument>

#include <cstdio>

void Verdict::require(QJsonObject& figure, bool ok)
{
    figure["within_target"] = ok;
    m_met = m_met && ok;
}

int Verdict::print(QJsonObject report) const
{
    report["all_within_target"] = m_met;
    std::fputs(QJsonDocument(report).toJson(QJsonDocument::Indented).constData(), stdout);
    return m_met ? 0 : 1;
}
