// The "station" command of the velmo application (also `velmo` alone when a display is there):
// opens the station window (StationWindow) and returns when it is closed.
#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace workbench::station {

class StationCommand {
public:
    static int run(const QStringList& arguments, QTextStream& output, QTextStream& error);
    static QString usageText();
};

} // namespace workbench::station
