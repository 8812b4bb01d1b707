// The run's results as a JUnit XML file: one test suite (the procedure), one test case per test and
// per sequence, since a sequence's verdict counts as a test's does.
//     passed          a plain test case
//     failed          <failure message="failed: value ..., limits ..."/>
//     recorded        <skipped message="recorded, no limit in VDE 0701-0702"/>: not judged, so no pass
//     not applicable, not applicable: the tester cannot measure it, skipped   <skipped message="..."/>
//     aborted, not judged, not run   <error message="..."/>
// Every message of a result that is no pass ends with its causes ("not run: the tester did not
// answer ..."). A test case's class name is the procedure, its name "NUMBER NAME" for a test and
// the sequence's name for a sequence, after the sequences around it ("Leakage currents / 4 ...").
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
