// The simulated tester of `velmo run --simulate`: vorn-sim on a new pseudo-terminal, assigned to the
// tester's device (tester_model::kTesterId) for this run only, as the host's comms service's
// override: the registry store's assignments are never touched, so neither a killed run nor a
// second run at once can lose them.
// The override is dropped and the simulator stopped when the tester ends.
#pragma once

#include <QProcess>
#include <QString>

#include <memory>

namespace workbench {

class SimulatedTester {
public:
    SimulatedTester() = default;
    ~SimulatedTester();
    SimulatedTester(const SimulatedTester&) = delete;
    SimulatedTester& operator=(const SimulatedTester&) = delete;

    // Starts the simulator with `scenario` (a scenario file); `log` (may be empty) is its log of
    // every frame. It starts up while the caller goes on; connect() then waits for its line and
    // assigns it. False with `problem` set when either fails; nothing then stays assigned or
    // running. The log is written under a name of its own beside `log` and takes that name once
    // connect() succeeded: a run refused before leaves no log, and an earlier log as it was.
    bool launch(const QString& scenario, const QString& log, QString& problem);
    bool connect(QString& problem);
    // Drops the override and asks the simulator to end, without waiting for it: the run writes
    // its reports while the simulator exits.
    void release();
    // Drops the override and stops the simulator; done by the destructor too.
    void stop();
    const QString& line() const noexcept { return m_line; }

    // vorn-sim beside this executable, else on the PATH; empty when there is none.
    static QString simulatorPath();
    // The default scenario: a passing class I device (examples/procedures/class1-pass.scn).
    static QString defaultScenario();

private:
    bool assign(QString& problem);
    void unassign();
    void keepLog();

    std::unique_ptr<QProcess> m_process;
    QString m_scenario;
    QString m_log;
    // Where the simulator writes its log until it is kept; empty once kept or without a log.
    QString m_startingLog;
    QString m_line;
    bool m_assigned = false;
};

} // namespace workbench
