// The run's results as a JUnit XML file: one test suite (the procedure), one test case per test.
//     passed          a plain test case
//     failed          <failure message="..."/> with the value and the limits
//     not applicable  <skipped message="not applicable"/>
//     skipped         <skipped message="skipped"/>
//     aborted, not run  <error message="..."/>
// A test case's class name is the procedure, its name "NUMBER NAME" (and the sequences around it).
#pragma once

#include "workbench/run/ResultRow.h"
#include "workbench/run/RunSummary.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace workbench {

class JUnitReport {
public:
    static QByteArray toXml(const QString& procedure, const std::vector<ResultRow>& rows, const RunSummary& summary);
};

} // namespace workbench
