// The "due" command of the velmo application: the devices whose retest is due.
//     velmo due [--within DAYS] [--csv] [--database URL]
// A device is due on its last complete run's day plus its interval; one never tested is due now.
// Listed: those due today or within DAYS (0 unless given), the never tested first, then the oldest
// due date first.
#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace workbench::history {

class DueCommand {
public:
    static int run(const QStringList& arguments, QTextStream& output, QTextStream& error);
    static QString usageText();
};

} // namespace workbench::history
