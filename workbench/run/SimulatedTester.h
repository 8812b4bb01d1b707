// The simulated tester of `velmo run --simulate`: vorn-sim on a new pseudo-terminal, assigned to the
// device "VORN(IN)" for this run only. The assignment found before is put back when the tester ends
// (or, when there was none, the device is unassigned again), and the simulator is stopped.
#pragma once

#include <QProcess>
#include <QString>

#include "platform/registry/RegistryStore.h"

#include <memory>
#include <optional>
#include <string>

namespace workbench {

class SimulatedTester {
public:
    static constexpr const char* device = "VORN(IN)";

    SimulatedTester() = default;
    ~SimulatedTester();
    SimulatedTester(const SimulatedTester&) = delete;
    SimulatedTester& operator=(const SimulatedTester&) = delete;

    // Starts the simulator with `scenario` (a scenario file) and assigns its line; `log` (may be
    // empty) is its log of every frame. False with `problem` set when that fails; nothing then
    // stays assigned or running.
    bool start(const QString& scenario, const QString& log, QString& problem);
    // Puts the assignment back and asks the simulator to end, without waiting for it: the run
    // writes its reports while the simulator exits.
    void release();
    // Puts the assignment back and stops the simulator; done by the destructor too.
    void stop();
    const QString& line() const noexcept { return m_line; }

    // vorn-sim beside this executable, else on the PATH; empty when there is none.
    static QString simulatorPath();
    // The default scenario: a passing class I device (examples/procedures/class1-pass.scn).
    static QString defaultScenario();

private:
    bool assign(QString& problem);
    void restore();

    std::unique_ptr<QProcess> m_process;
    QString m_line;
    bool m_assigned = false;
    // Opened (and checked) once for the assignment and for putting it back.
    std::optional<registry::RegistryStore> m_store;
    // The device path assigned before, if any.
    std::optional<std::string> m_previous;
};

} // namespace workbench
