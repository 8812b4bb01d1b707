// A standards file read as the limits of each test family (examples/standards.xml): its
// "Standards" elements, each a family's standard collection, whose "TestIDs" ("410 420",
// "910-965 1110-1165") name the tests that take it as their limits.
//
// It gives new tests their limits (velmo create), tells which tests of a run lack a limit that a
// chosen standard sets for their family, and judges a run's tests by the limits of the device's
// class and applied part (velmo run). Where a standard's limits depend on the device
// (StandardLimits), a test gets those of the device's kind, the strictest where that is not
// known. A sequence has no family of its own: the tests inside it are filled and checked, at any
// depth.
#pragma once

#include "platform/automation/ComPtr.h"
#include "velmoVORN/host/HostContract.h"
#include "workbench/framework/StandardCollection.h"
#include "workbench/run/DeviceKind.h"
#include "workbench/run/RunStandards.h"
#include "workbench/run/StandardLimits.h"
#include "workbench/run/StrictestLimits.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace workbench {

class StandardsLibrary {
public:
    struct Family {
        QString name;
        QString testIds;
        std::vector<StandardLimits> standards;
    };

    // The families of the file; nothing with `problem` set when it cannot be read as XML or a
    // family's limits cannot be read (StandardLimits::read). A file without families (a bare
    // standard collection) has none.
    static std::optional<StandardsLibrary> load(const QString& path, QString& problem);

    // The first family whose "TestIDs" name the test; null when none does.
    const Family* familyOf(LONG testId) const;
    // The family's standards with the limits that a device of `kind` gets; `strictest` notes the
    // family where they were taken at their strictest.
    static ComPtr<StandardCollection> standardsFor(const Family& family, const DeviceKind& kind, StrictestLimits& strictest);
    // Gives each test of `element` (the element itself or the tests inside it) the standards of its
    // family that it does not hold yet (by their two names), with the limits of a device of `kind`.
    void fillLimits(ITestElement* element, const DeviceKind& kind, StrictestLimits& strictest) const;
    // One line for each test of `elements` and each standard of `chosen` that sets a limit for the
    // test's family and a device of `kind` while the test's own standard of those names sets none
    // for that key:
    //     element 2.1 (TestID 610) holds no limit of "EN 62353", which the standards file gives its family "ELC"
    // A test is named by its place among the elements, as the procedure's unloadable ones are.
    QStringList missingLimits(const std::vector<ComPtr<ITestElement>>& elements, const QList<RunStandards::Named>& chosen,
                              const DeviceKind& kind) const;
    // Where a chosen standard's limits for a test's family depend on the device, makes the test's
    // own limits of that standard no more lenient than those a device of `kind` gets
    // (StandardLimits::tighten): a procedure made for another kind of device never passes this one
    // by a limit meant for that one, and a limit of its own that is stricter stays. One line for
    // each standard and limit that this made stricter, naming the tests:
    //     the limit of "EN 62353" for this device, at most 50 uA, is stricter than the own limit of element 2.3 (TestID 910): judged by it
    QStringList applyDeviceLimits(const std::vector<ComPtr<ITestElement>>& elements, const QList<RunStandards::Named>& chosen,
                                  const DeviceKind& kind, StrictestLimits& strictest) const;

    // Whether a "TestIDs" text names the test: identifiers and ranges "a-b", separated by blanks.
    static bool namesTest(const QString& testIds, LONG testId);

private:
    struct Tightened;
    void checkElement(ITestElement* element, const QString& position, const QList<RunStandards::Named>& chosen,
                      const DeviceKind& kind, QStringList& lines) const;
    void tightenElement(ITestElement* element, const QString& position, const QList<RunStandards::Named>& chosen,
                        const DeviceKind& kind, StrictestLimits& strictest, std::vector<Tightened>& tightened) const;

    ComPtr<IXmlDocument> m_document;
    std::vector<Family> m_families;
};

} // namespace workbench
