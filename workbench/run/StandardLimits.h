// One standard of a family in the standards file, with the limits that depend on the device:
//     <Standard AlphaName="EN 62353" CompleteName="..." Flags="1">
//       <Limit Key="NO LIMIT KEY" Unit="uA" High="5000" />
//       <ClassLimit AppliedPart="CF" Key="NO LIMIT KEY" Unit="uA" High="50" />
//     </Standard>
// A "Limit" is the limit of every device; a "ClassLimit" (the attributes of a "Limit", and "Class"
// and/or "AppliedPart", each a blank-separated list of DeviceKind's values) is the limit of the
// devices it names. The host's collection ignores the "ClassLimit" children, so a reader that does
// not know them loads the file as it did before they existed.
//
// The limit of a key that a device gets: the "ClassLimit"s of the key that name its class and part,
// those naming both before those naming one; none: the "Limit"s of the key. Entries taken together
// act as their tightest pair, as several entries of one key of a host standard do. A class or part
// that is not known could be any of its values: the device then gets the tightest pair of what
// each of them would get, never a more lenient limit meant for another kind of device.
#pragma once

#include "platform/automation/ComPtr.h"
#include "velmoVORN/host/HostServices.h"
#include "workbench/framework/Standard.h"
#include "workbench/run/DeviceKind.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace workbench {

class StandardLimits {
public:
    struct Choice {
        // The standard's names and flags with one entry a key: the device's limit.
        ComPtr<Standard> standard;
        // The limits differ by the class (the applied part) that is not known: the strictest was taken.
        bool strictestOfClasses = false;
        bool strictestOfParts = false;
    };

    // The standard stored in `element`; nothing with `problem` set for a "ClassLimit" that names no
    // class or part, names a value that is none of DeviceKind's, or holds a limit that is no number.
    static std::optional<StandardLimits> read(IXmlElement* element, QString& problem);

    const Standard& named() const { return *m_defaults; }
    // Whether any of its limits depends on the device.
    bool dependsOnDevice() const { return !m_classLimits.empty(); }
    Choice choose(const DeviceKind& kind) const;

    // Makes `held`'s entries of the limit's key no more lenient than `limit`: its first entry of the
    // key takes their tightest pair with `limit` (an entry is added when it holds none). Whether
    // that changed anything.
    static bool tighten(Standard& held, const Limit& limit);
    // The limits of an entry as a person reads them: "at most 50 uA", "at least 7 MOhm",
    // "207 to 253 V"; empty for an entry without either.
    static QString shown(const Limit& limit);

private:
    struct ClassLimit {
        ComPtr<Limit> limit;
        QStringList classes; // empty: any
        QStringList parts;   // empty: any
    };

    ComPtr<Standard> m_defaults;
    std::vector<ClassLimit> m_classLimits;
};

} // namespace workbench
