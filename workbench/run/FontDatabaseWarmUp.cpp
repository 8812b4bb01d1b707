/*
 * Requests the font families on a thread and drops the list, only to have the database loaded.
 */
#include "workbench/run/FontDatabaseWarmUp.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace workbench {

FontDatabaseWarmUp::FontDatabaseWarmUp()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    m_thread = std::thread([] { [[maybe_unused]] const QStringList families = QFontDatabase::families(); });
}

FontDatabaseWarmUp::~FontDatabaseWarmUp()
{
    // Without a graphical application no thread was started; destroying a joinable one would
    // terminate the program.
    if (m_thread.joinable()) m_thread.join();
}

} // namespace workbench
