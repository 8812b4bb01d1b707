/*
 * Reads the arguments from left to right into the options and stops at the first mistake, which it
 * tells in the problem text. A value comes from after the = or from the next argument. takeValue
 * stores it, and refuses an empty value or an option given a second time.
 */
#include "workbench/station/StationOptions.h"

namespace workbench::station {

namespace {

bool takeValue(QString& target, bool& given, const QString& name, const QString& value, QString& problem)
{
    if (given) {
        problem = QStringLiteral("%1 given twice").arg(name);
        return false;
    }
    if (value.isEmpty()) {
        problem = QStringLiteral("%1 needs a value").arg(name);
        return false;
    }
    target = value;
    given = true;
    return true;
}

} // namespace

QString StationOptions::usageText()
{
    return QStringLiteral("usage: velmo station [--database URL] [--technician NAME] [--simulate [SCENARIO.scn]] [--sim-log FILE]\n"
                          "Opens the station window: the devices due, a field for the barcode scanner, each device's record\n"
                          "and history, and Start, which runs the device's procedure as velmo run --device does.");
}

std::optional<StationOptions> StationOptions::parse(const QStringList& arguments, QString& problem)
{
    StationOptions options;
    bool database = false;
    bool technician = false;
    bool log = false;
    for (qsizetype index = 0; index < arguments.size(); ++index) {
        QString name = arguments[index];
        std::optional<QString> inlineValue;
        // Only the first = divides: "--database=a=b" gives the name --database and the value a=b.
        if (const qsizetype equals = name.indexOf(u'='); name.startsWith(QLatin1String("--")) && equals > 0) {
            inlineValue = name.mid(equals + 1);
            name = name.left(equals);
        }
        // Moves index past the argument it takes, so it may be called just once for each option.
        // At the end of the list it gives an empty text, which takeValue refuses.
        const auto value = [&]() -> QString {
            if (inlineValue) return *inlineValue;
            return index + 1 < arguments.size() ? arguments[++index] : QString();
        };
        bool ok = true;
        if (name == u"--database") ok = takeValue(options.database, database, name, value(), problem);
        else if (name == u"--technician") ok = takeValue(options.technician, technician, name, value(), problem);
        else if (name == u"--sim-log") ok = takeValue(options.simulatorLog, log, name, value(), problem);
        else if (name == u"--simulate") {
            if (options.simulate) {
                problem = QStringLiteral("--simulate given twice");
                return std::nullopt;
            }
            options.simulate = true;
            // An inline scenario is taken whatever its ending, while a following argument without
            // .scn is left to be read as the next option.
            if (inlineValue) options.scenario = *inlineValue;
            else if (index + 1 < arguments.size() && arguments[index + 1].endsWith(QLatin1String(".scn"))) options.scenario = arguments[++index];
        } else {
            // Names the argument as it was written, since name may have lost its part after the =.
            problem = QStringLiteral("unknown argument \"%1\"").arg(arguments[index]);
            return std::nullopt;
        }
        if (!ok) return std::nullopt;
    }
    return options;
}

} // namespace workbench::station
