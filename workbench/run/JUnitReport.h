// The run's results as a JUnit XML file, as CI servers read it: one test suite (the procedure on the
// device), one test case per test and per sequence, since a sequence's verdict counts as a test's
// does.
//     <testsuites>
//       <testsuite name="PROCEDURE (DEVICE)" tests failures errors skipped time timestamp hostname>
//         <properties>  device, tester type, serial number, firmware, lead calibration,
//                       standards, operator, procedure file  </properties>
//         <testcase classname="PROCEDURE" name="4 Earth leakage - normal condition" time="0.412">
//     passed          a plain test case
//     failed          <failure message="failed: value 624 uA, outside EN 62353: <= 500 uA"/>, naming
//                     only the limits the reading lies outside of
//     recorded        <skipped message="recorded, no limit in VDE 0701-0702"/>: not judged, so no pass
//     not applicable, not applicable: the tester cannot measure it, skipped   <skipped message="..."/>
//     aborted, not judged, not run   <error message="..."/>
// An expectation of the operator's script that failed is a <failure> of the case of the element it
// was about. Every message of a result that is no pass ends with its causes ("not run: the tester
// did not answer ..."). A case's name is "NUMBER NAME" for a test and the sequence's name for a
// sequence, after the sequences around it ("Leakage currents / 4 ..."); each has its own time, a
// test inside a group from the one done before it. The timestamp is the run's start in local time,
// without a zone, as CI servers read it.
#pragma once

#include "workbench/run/RunRecord.h"

#include <QByteArray>

namespace workbench {

class JUnitReport {
public:
    static QByteArray toXml(const RunRecord& record);
};

} // namespace workbench
