/*
 * Answers a call for help, then wrong arguments, then a lacking display, and only after these
 * opens the station window and turns the end of its event loop into an exit code.
 */
#include "workbench/station/StationCommand.h"

#include "workbench/services/common/ExitCode.h"
#include "workbench/station/StationOptions.h"
#include "workbench/station/StationWindow.h"

#include <QApplication>
#include <QGuiApplication>

namespace workbench::station {

QString StationCommand::usageText()
{
    return StationOptions::usageText();
}

int StationCommand::run(const QStringList& arguments, QTextStream& output, QTextStream& error)
{
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        output << usageText() << Qt::endl;
        return exit_code::kSuccess;
    }
    QString problem;
    std::optional<StationOptions> options = StationOptions::parse(arguments, problem);
    if (!options) {
        error << "velmo station: " << problem << "\n" << usageText() << Qt::endl;
        return exit_code::kUsage;
    }
    const QString platform = QGuiApplication::platformName();
    // Widgets need a QApplication, not just a core one, and the two named platforms draw on no
    // screen, so a window there would wait unseen.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || platform == u"offscreen" || platform == u"minimal") {
        error << "velmo station: no display to show the station window on (DISPLAY or WAYLAND_DISPLAY)" << Qt::endl;
        return exit_code::kUsage;
    }
    StationWindow window(std::move(*options));
    window.show();
    // By Qt's default exec returns when the last window closes.
    return QApplication::exec() == 0 ? exit_code::kSuccess : exit_code::kFailure;
}

} // namespace workbench::station
