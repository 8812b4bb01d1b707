// How the host makes a test element or sequence from its stored form (ElementCore.h), as it does
// for the children of a stored sequence and for a stored template or run: the plug-in that the
// stored "PlugInID" names (PlugInDirectory) creates a fresh element of the stored "TestID"
// (IPlugIn CreateTest), which then loads itself in two steps: ITestElement Load with the stored
// element, and, when that holds a "ResultItem", Load again with the "ResultItem" element, so that
// the plug-in makes its result object before the result is read.
//
// Loading a stored sequence loads its children, and theirs, through the plug-in: one level of
// the stored tree costs several calls on the stack. A stored element below max_depth levels of
// stored sequences and tests is left out with everything inside it and told to the load log, so
// that no stored text can exhaust the stack (the catalogue itself nests at most 64 levels).
//
// Every element left out or loaded only in part is told to the log twice: as a message, and, to
// the host's own LoadLog, as an element with its place in the document, so that a run can name it.
#pragma once

#include "platform/automation/ComPtr.h"
#include "velmoVORN/host/HostContract.h"

namespace workbench {

class ElementLoader {
public:
    // The deepest stored element that is loaded: this many stored elements enclose it at most.
    static constexpr int max_depth = 256;

    // The element made and loaded from `stored`; null when the plug-in is unknown or has no such
    // test (told to the load log). A failing load step is told to the log and the element is kept
    // with what it could load.
    static ComPtr<ITestElement> create(IXmlElement* stored, ILog* log);
    // Loads `element` from `stored` in the two steps; the first failure, after trying both.
    static HRESULT load(ITestElement* element, IXmlElement* stored, ILog* log);
};

} // namespace workbench
