// The standards a run is judged against: chosen by name from a standards file.
//
// A standards file holds standard collections, one per test family (examples/standards.xml); the
// same standard, by its two names, appears in each family that it judges. The choice is the set of
// distinct standards of the file, in the order they first appear, or those that the names given
// pick out: a name matches a standard whose AlphaName or CompleteName equals it exactly. The run's
// selected standards carry the two names only: each test judges by its own standard of those names.
#pragma once

#include "platform/automation/ComPtr.h"
#include "workbench/framework/StandardCollection.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace workbench {

class RunStandards {
public:
    struct Named {
        QString alphaName;
        QString completeName;
        // The edition ("2014"), from the optional attribute "Edition"; empty without one.
        QString edition = {};
    };

    // The distinct standards of the file; nothing with `problem` set when it cannot be read, is no
    // XML, or holds no standard.
    static std::optional<QList<Named>> readFile(const QString& path, QString& problem);
    // Those of `available` that `names` pick out (all when `names` is empty), in the file's order;
    // nothing with `problem` naming the first name that matches none.
    static std::optional<QList<Named>> choose(const QList<Named>& available, const QStringList& names,
                                              QString& problem);
    // A host collection of standards holding just these names, to hand to the run's setup.
    static ComPtr<StandardCollection> collection(const QList<Named>& chosen);
    // The shipped standards file: standards.xml of the data folder (InstallLayout).
    static QString defaultFile();
};

} // namespace workbench
