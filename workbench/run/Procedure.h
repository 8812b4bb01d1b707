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
// plug-in and loaded through the host's ElementLoader: an element that cannot be made (its plug-in
// is not registered, the plug-in offers no such test, it is nested too deep) or loaded completely is
// told in unloadable(), by its place in the file, and the others stay.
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
#include <string>
#include <vector>

namespace workbench {

struct ResultRow;
struct RunRecord;

class Procedure {
public:
    // Whether the stored results ("ResultItem") are loaded with the elements. A run drops them, so
    // that a results file performed again holds nothing of the run before it: each element starts
    // without a result, and what the run does not reach is not run.
    enum class Results { Kept, Dropped };

    // The procedure in `path`; nothing with `problem` set when the file cannot be read, is no XML
    // or holds no element that could be made.
    static std::optional<Procedure> load(const QString& path, QString& problem, Results results = Results::Kept);
    // The same from XML text; `source` names it in messages.
    static std::optional<Procedure> fromXml(const QByteArray& xml, const QString& source, QString& problem,
                                            Results results = Results::Kept);

    const QString& name() const noexcept { return m_name; }
    const std::vector<ComPtr<ITestElement>>& elements() const noexcept { return m_elements; }
    // What the load log said, unloadable elements included.
    const QStringList& problems() const noexcept { return m_problems; }
    // Each stored element left out or not loaded completely, one line naming its place, its test
    // and the reason: element 2.1 (TestID 9999 of plug-in "VORN(IN)"): the plug-in offers no such test
    const QStringList& unloadable() const noexcept { return m_unloadable; }
    // The causes and outcomes that a results file recorded beside its elements.
    const RunCauses& causes() const noexcept { return m_causes; }

    // The stored form of each top-level element as the last results document held it, so that a
    // run's results, written after every element, save again only the elements that changed.
    struct SavedElements {
        // Empty: to be saved again.
        std::vector<std::string> texts;

        void changed(std::size_t index)
        {
            if (index < texts.size()) texts[index].clear();
        }
        void clear() { texts.clear(); }
    };

    // The results document: the run's description and every element with template and result,
    // each followed by the run's record of its rows. With `saved`, an element whose text is kept
    // there is not saved again, and the text of each one saved is kept; the document is the same.
    QByteArray resultsXml(const RunRecord& record, SavedElements* saved = nullptr) const;

private:
    QString m_name;
    std::vector<ComPtr<ITestElement>> m_elements;
    QStringList m_problems;
    QStringList m_unloadable;
    RunCauses m_causes;
};

} // namespace workbench
