// A standards file read as the limits of each test family (examples/standards.xml): its
// "Standards" elements, each a family's standard collection, whose "TestIDs" ("410 420",
// "910-965 1110-1165") name the tests that take it as their limits.
//
// It gives new tests their limits (velmo create) and tells which tests of a run lack a limit that a
// chosen standard sets for their family (velmo run). A sequence has no family of its own: the tests
// inside it are filled and checked, at any depth.
#pragma once

#include "platform/automation/ComPtr.h"
#include "velmoVORN/host/HostContract.h"
#include "workbench/framework/StandardCollection.h"
#include "workbench/run/RunStandards.h"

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
        // The family's element in the file, as a test's limits load it, and the same read here.
        ComPtr<IXmlElement> stored;
        ComPtr<StandardCollection> standards;
    };

    // The families of the file; nothing with `problem` set when it cannot be read as XML. A file
    // without families (a bare standard collection) has none.
    static std::optional<StandardsLibrary> load(const QString& path, QString& problem);

    // The first family whose "TestIDs" name the test; null when none does.
    const Family* familyOf(LONG testId) const;
    // Gives each test of `element` (the element itself or the tests inside it) the standards of its
    // family that it does not hold yet (by their two names), with their limits. A test without
    // standards loads its family's collection as stored in the file.
    void fillLimits(ITestElement* element) const;
    // One line for each test of `elements` and each standard of `chosen` that sets a limit for the
    // test's family while the test's own standard of those names sets none for that key:
    //     element 2.1 (TestID 610) holds no limit of "EN 62353", which the standards file gives its family "ELC"
    // A test is named by its place among the elements, as the procedure's unloadable ones are.
    QStringList missingLimits(const std::vector<ComPtr<ITestElement>>& elements,
                              const QList<RunStandards::Named>& chosen) const;

    // Whether a "TestIDs" text names the test: identifiers and ranges "a-b", separated by blanks.
    static bool namesTest(const QString& testIds, LONG testId);

private:
    void checkElement(ITestElement* element, const QString& position, const QList<RunStandards::Named>& chosen,
                      QStringList& lines) const;

    ComPtr<IXmlDocument> m_document;
    std::vector<Family> m_families;
};

} // namespace workbench
