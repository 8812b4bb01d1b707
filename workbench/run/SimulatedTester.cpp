#include "workbench/run/SimulatedTester.h"

#include "platform/registry/RegistryStore.h"
#include "workbench/run/EventWait.h"
#include "workbench/services/common/HostServiceInstances.h"
#include "workbench/services/common/TesterModel.h"
#include "workbench/services/comms/CommsService.h"
#include "workbench/services/comms/PortAssignments.h"
#include "workbench/services/files/InstallLayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <csignal>
#include <cstdio>
#include <exception>
#include <sys/prctl.h>
#include <unistd.h>

namespace workbench {

namespace {

constexpr int kStartLimit = 5000;
constexpr int kStopLimit = 3000;

} // namespace

SimulatedTester::~SimulatedTester()
{
    stop();
}

QString SimulatedTester::simulatorPath()
{
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("vorn-sim"));
    if (QFileInfo(beside).isExecutable()) return beside;
    return QStandardPaths::findExecutable(QStringLiteral("vorn-sim"));
}

QString SimulatedTester::defaultScenario()
{
    return InstallLayout::dataPath(u"procedures/class1-pass.scn");
}

bool SimulatedTester::launch(const QString& scenario, const QString& log, QString& problem)
{
    const QString program = simulatorPath();
    if (program.isEmpty()) {
        problem = QStringLiteral("vorn-sim was found neither beside velmo nor on the PATH");
        return false;
    }
    if (!QFileInfo(scenario).isFile()) {
        problem = QStringLiteral("the scenario %1 does not exist").arg(scenario);
        return false;
    }
    QStringList arguments = {QStringLiteral("--pty"), QStringLiteral("--scenario"), scenario};
    if (!log.isEmpty()) {
        m_log = log;
        QTemporaryFile starting(QFileInfo(log).absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(QFileInfo(log).fileName())));
        starting.setAutoRemove(false);
        // A folder that cannot take the file: the simulator names the log it cannot open.
        m_startingLog = starting.open() ? starting.fileName() : QString();
        arguments << QStringLiteral("--log") << (m_startingLog.isEmpty() ? log : m_startingLog);
    }
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The simulator ends with velmo, even when velmo is killed. In a process group of its own, the
    // Ctrl+C or hang-up of the terminal reaches velmo alone, which ends the session (EREM) first.
    m_process->setChildProcessModifier([] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::setpgid(0, 0); // failing, it stays in velmo's group, as it always was
    });
    m_process->start(program, arguments);
    m_scenario = scenario;
    return true;
}

bool SimulatedTester::connect(QString& problem)
{
    if (!m_process) {
        problem = QStringLiteral("vorn-sim was not started");
        return false;
    }
    const bool started = EventWait::until(
        [&] { return m_process->canReadLine() || m_process->state() == QProcess::NotRunning; }, kStartLimit);
    if (!started || !m_process->canReadLine()) {
        problem = QStringLiteral("vorn-sim did not start with the scenario %1").arg(m_scenario);
        stop();
        return false;
    }
    m_line = QString::fromLocal8Bit(m_process->readLine()).trimmed();
    if (!assign(problem)) {
        stop();
        return false;
    }
    keepLog();
    return true;
}

void SimulatedTester::keepLog()
{
    if (m_startingLog.isEmpty()) return;
    // rename() replaces an earlier log in one step; the simulator goes on writing the same file.
    if (std::rename(QFile::encodeName(m_startingLog).constData(), QFile::encodeName(m_log).constData()) == 0)
        m_startingLog.clear();
}

bool SimulatedTester::assign(QString& problem)
{
    try {
        // The number the device has in the store (or would get), so that no other device's
        // number is taken over.
        registry::RegistryStore store;
        const std::int32_t port = PortAssignments(store).numberFor(tester_model::kTesterId);
        HostServiceInstances::instance<CommsService>()->overridePort({tester_model::kTesterId, port, m_line.toStdString()});
        m_assigned = true;
        // A simulator that ends on its own (a hang-up) takes its pseudo-terminal with it, and the
        // system may give that number to another one: the line is gone for the rest of the run.
        QObject::connect(m_process.get(), &QProcess::finished, [this, port] {
            if (m_assigned) HostServiceInstances::instance<CommsService>()->overridePort({tester_model::kTesterId, port, {}});
        });
        return true;
    } catch (const std::exception& e) {
        problem = QStringLiteral("the simulated tester cannot be assigned to %1: %2")
                      .arg(QString::fromLatin1(tester_model::kTesterId), QString::fromUtf8(e.what()));
        return false;
    }
}

void SimulatedTester::unassign()
{
    if (!m_assigned) return;
    // Cleared first, so a second call does nothing and the finished handler leaves the override
    // alone.
    m_assigned = false;
    if (HostServiceInstances::exists<CommsService>()) HostServiceInstances::instance<CommsService>()->clearOverride();
}

void SimulatedTester::release()
{
    unassign();
    if (m_process && m_process->state() != QProcess::NotRunning) m_process->terminate();
}

void SimulatedTester::stop()
{
    unassign();
    if (!m_process) return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!EventWait::until([&] { return m_process->state() == QProcess::NotRunning; }, kStopLimit)) {
            m_process->kill();
            EventWait::until([&] { return m_process->state() == QProcess::NotRunning; }, kStopLimit);
        }
    }
    m_process.reset();
    // The log of a simulator that never served a run; one that cannot be removed stays hidden.
    if (!m_startingLog.isEmpty() && QFile::remove(m_startingLog)) m_startingLog.clear();
}

} // namespace workbench
