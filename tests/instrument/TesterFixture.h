// A registry store of the test's own, the shared tester data set to a known tester, and vorn-sim
// on a pseudo-terminal as the tester when a test starts one.
#pragma once

#include "SimulatorProcess.h"

#include "platform/registry/RegistryStore.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

class TesterFixture : public ::testing::Test {
protected:
    static constexpr std::string_view plugInKey = "HKEY_LOCAL_MACHINE\\Software\\Tarvo\\velmo\\VORN(IN)";
    static constexpr std::string_view calibrationKey = "HKEY_LOCAL_MACHINE\\Software\\Tarvo\\velmo\\VORN(IN)\\MTI";

    void SetUp() override;
    void TearDown() override;

    QString storePath() const { return m_folder.filePath(QStringLiteral("registry.sqlite3")); }
    registry::RegistryStore store() const { return registry::RegistryStore(storePath().toStdString()); }
    // The calibration value stored for serial (UTF-8), if any.
    std::optional<std::int32_t> storedCalibration(std::string_view serial) const;
    std::optional<std::string> lastSerial() const;

    // Makes the shared tester data a tester of that serial number (with its stored value), type
    // and firmware.
    static void useTester(std::u16string_view serial, std::u16string_view firmware = u"");

    // vorn-sim with these options as the tester's port.
    void startTester(const QStringList& options);

    QTemporaryDir m_folder;
    QByteArray m_savedStore;
    std::optional<SimulatorProcess> m_tester;
};
