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
// back as a procedure that holds its results.
#pragma once

#include "platform/automation/ComPtr.h"
#include "velmoVORN/host/HostContract.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace workbench {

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

    // The results document: the run's description and every element with template and result.
    QByteArray resultsXml(const RunInfo& info) const;

private:
    QString m_name;
    std::vector<ComPtr<ITestElement>> m_elements;
    QStringList m_problems;
};

} // namespace workbench
