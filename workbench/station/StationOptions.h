// The options of `velmo station`, read from its command line:
//
//     velmo station [--database URL] [--technician NAME] [--simulate [SCENARIO.scn]] [--sim-log FILE]
//
// Every option may also be written --option=VALUE. --database and --simulate are those of
// `velmo run`, which each Start performs: --simulate takes the next argument as its scenario only
// when that ends in ".scn". --technician is the name the window starts with (else the one this
// account used last).
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace workbench::station {

struct StationOptions {
    QString database;
    QString technician;
    bool simulate = false;
    QString scenario;
    QString simulatorLog;

    // The options, or nothing with `problem` set to a one-line message for wrong usage.
    static std::optional<StationOptions> parse(const QStringList& arguments, QString& problem);
    static QString usageText();
};

} // namespace workbench::station
