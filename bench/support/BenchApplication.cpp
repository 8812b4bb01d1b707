/*
 * Environment variables are set before the QApplication is constructed, because Qt picks its
 * platform there; without a scratch folder the constructor returns early and m_application stays
 * empty.
 */
#include "bench/support/BenchApplication.h"

#include "TesterHost.h"

#include <QtGlobal>

BenchApplication::BenchApplication(int& argc, char** argv, const QList<QCommandLineOption>& options)
{
    if (!m_folder.isValid()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VELMO_REGISTRY", m_folder.filePath(QStringLiteral("registry.sqlite3")).toLocal8Bit());
    m_application.emplace(argc, argv);
    m_parser.addHelpOption();
    m_parser.addOptions(options);
    m_parser.process(*m_application);
    tester_host::registerClasses();
}

void BenchApplication::useTimeScale(double scale)
{
    // Seventeen significant digits carry any double through text unchanged.
    qputenv("VORN_TIME_SCALE", QByteArray::number(scale, 'g', 17));
}
