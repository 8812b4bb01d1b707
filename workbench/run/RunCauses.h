// Why the elements of a run have the results they have: the causes that the plug-in reported for
// each through the host's error service while it ran (RunSetup takes them at each ElementDone), or,
// for a results file read back, the causes that the run stored beside each element.
//
// A cause is a lower-case phrase without a final full stop ("the tester did not answer
// "GRES,610,1" after 3 transmissions") with the number it was reported with; the workbench's own
// causes (stopped by the operator, not reached, ...) have no number (S_OK).
#pragma once

#include "platform/automation/ComPtr.h"
#include "velmoVORN/host/HostContract.h"

#include <QString>

#include <map>
#include <vector>

namespace workbench {

struct Cause {
    HRESULT code = S_OK;
    QString text;

    bool operator==(const Cause&) const = default;
};

class RunCauses {
public:
    // The causes of `element` are now `causes` (a test performed again has those of its last
    // performance); add appends to them.
    void set(ITestElement* element, std::vector<Cause> causes);
    void add(ITestElement* element, const std::vector<Cause>& causes);
    // A results file says that the operator skipped `element`.
    void markSkipped(ITestElement* element);
    // Forgets `element` and everything inside it, before it is performed again.
    void forget(ITestElement* element);

    const std::vector<Cause>& of(ITestElement* element) const;
    bool skipped(ITestElement* element) const;

    // Whether `code` is one of the VORN plug-in's causes of a result without a pass.
    static bool isPlugInCause(HRESULT code);
    // Whether the causes say that the tester cannot measure the test (ERRM 6002).
    static bool cannotMeasure(const std::vector<Cause>& causes);
    // "0x8004B104"
    static QString codeText(HRESULT code);

private:
    struct Entry {
        std::vector<Cause> causes;
        bool skipped = false;
    };
    std::map<const ITestElement*, Entry> m_entries;
};

} // namespace workbench
