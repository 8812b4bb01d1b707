// Whether a benchmark's figures all met their targets: each figure is marked within_target or
// not, and the benchmark fails when one is not.
#pragma once

#include <QJsonObject>

class Verdict {
public:
    // Marks figure with ok ("within_target") and remembers a miss.
    void require(QJsonObject& figure, bool ok);
    bool met() const { return m_met; }
    // Prints report with "all_within_target" as JSON on standard output; the benchmark's exit
    // code, 1 when a figure missed its target.
    int print(QJsonObject report) const;

private:
    bool m_met = true;
};
