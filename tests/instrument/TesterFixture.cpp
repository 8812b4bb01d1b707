/*
 * Gives each test its own registry store and, on request, a simulated tester. SetUp points
 * VELMO_REGISTRY into the temporary folder and resets the shared tester data; TearDown ends the
 * simulator before putting the old value back. The lookups read the store directly and return
 * nullopt for an absent value or one of another type.
 */
#include "TesterFixture.h"

#include "TesterHost.h"

#include "velmoVORN/instrument/CVORNData.h"

void TesterFixture::SetUp()
{
    ASSERT_TRUE(m_folder.isValid());
    m_savedStore = qgetenv("VELMO_REGISTRY");
    qputenv("VELMO_REGISTRY", storePath().toLocal8Bit());
    // Must follow the redirect, so that selecting a serial number works on the test's store.
    useTester(u"");
}

void TesterFixture::TearDown()
{
    m_tester.reset();
    qputenv("VELMO_REGISTRY", m_savedStore);
}

std::optional<std::int32_t> TesterFixture::storedCalibration(std::string_view serial) const
{
    const std::optional<registry::Value> value = store().value(calibrationKey, serial);
    if (!value || !std::holds_alternative<std::int32_t>(*value)) return std::nullopt;
    return std::get<std::int32_t>(*value);
}

std::optional<std::string> TesterFixture::lastSerial() const
{
    const std::optional<registry::Value> value = store().value(plugInKey, "LastMTI");
    if (!value || !std::holds_alternative<std::string>(*value)) return std::nullopt;
    return std::get<std::string>(*value);
}

void TesterFixture::useTester(std::u16string_view serial, std::u16string_view firmware)
{
    CVORNData& tester = TesterData();
    tester.SelectSerial(serial);
    tester.MtiType(u"VORN(IN)");
    tester.FirmwareVersion(firmware);
}

void TesterFixture::startTester(const QStringList& options)
{
    m_tester.emplace(m_folder.filePath(QStringLiteral("sim.log")), options);
    tester_host::assignTesterPort(m_tester->slavePath());
}
