// A test procedure: the stored elements that a run performs one after the other.
//
// Stored form, UTF-8 XML:
//     <Procedure Name="Class I, type BF: recurrent test">
//       <TestElement PlugInID="VORN(IN)" TestID="410" ID="1"> ... </TestElement>
//       <Sequence PlugInID="VORN(IN)" TestID="2200" ID="2"> ... </Sequence>
//     </Procedure>
// The children "TestElement" and "Sequence" are the top-level elements, in order; other children
// (the "Run" of a results file) are ignored. A document whose root is itself a stored
// "TestElement" or "Sequence" is a procedure of that one element. Each element is made by its
// plug-in and loaded through the host's ElementLoader: an element of a plug-in that is not
// registered is left out with a message naming it, and the others stay.
//
// The results of a run have the same form, each element stored with its template and its result
// (save mode 3), after a "Run" element that describes the run (RunInfo). So a results file loads
// back as a procedure that holds its results. After an element whose results need telling more
// than its stored results say, the run's record of it, which a procedure's reader skips:
//     <RunRecord>
//       <Row Index="2" Outcome="notrun">
//         <Cause Code="0x8004B102" Text="the tester did not answer &quot;GRES,610,1&quot; after 3 transmissions"/>
//       </Row>
//     </RunRecord>
// Index counts the element's rows depth first (0 the element itself, ResultRow); Outcome is the
// run's (outcomeName); a cause of the workbench's own has no Code. Read back, the records are the
// procedure's causes().
#pragma once

#include "platform/automation/ComPtr.h"
#include "velmoVORN/host/HostContract.h"
#include "workbench/run/RunCauses.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace workbench {

struct ResultRow;
struct RunInfo;

class Procedure {
public:
    // The procedure in `path`; nothing with `problem` set when the file cannot be read, is no XML
    // or holds no element that could be made.
    static std::optional<Procedure> load(const QString& path, QString& problem);
    // The same from XML text; `source` names it in messages.
    static std::optional<Procedure> fromXml(const QByteArray& xml, const QString& source, QString& problem);

    const QString& name() const noexcept { return m_name; }
    const std::vector<ComPtr<ITestElement>>& elements() const noexcept { return m_elements; }
    // What the load log said: elements left out or not loaded completely.
    const QStringList& problems() const noexcept { return m_problems; }
    // The causes and outcomes that a results file recorded beside its elements.
    const RunCauses& causes() const noexcept { return m_causes; }

    // The results document: the run's description and every element with template and result,
    // each followed by the run's record of `rows` (the rows of each element, in order).
    QByteArray resultsXml(const RunInfo& info, const std::vector<std::vector<ResultRow>>& rows) const;

private:
    QString m_name;
    std::vector<ComPtr<ITestElement>> m_elements;
    QStringList m_problems;
    RunCauses m_causes;
};

} // namespace workbench
