// What the plug-in knows about the tester in use: type, serial number, firmware version and the
// lead calibration value of that serial number. Calibration values live per serial number in the
// workstation's registry; the last serial number made current is remembered there and made
// current again by the next start. One shared instance serves the whole plug-in (TesterData).
#pragma once

#include "platform/automation/ComPtr.h"
#include "platform/automation/Variant.h"
#include "velmoVORN/common/VORNConstants.h"
#include "velmoVORN/host/FrameworkObjects.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class CVORNData {
public:
    static constexpr std::u16string_view PlugInKey = vorn::kRegistryKey;
    static constexpr std::u16string_view CalibrationKey = vorn::kCalibrationKey;
    static constexpr std::u16string_view LastMtiValue = u"LastMTI";
    static constexpr std::u16string_view PlugInID = vorn::kPlugInId;
    static constexpr std::u16string_view CalibProperty = u"calib";

    // Type "VORN(IN)", no serial number, no firmware version, calibration 0; then the remembered
    // serial number, if any, is made current.
    CVORNData();

    const std::u16string& SerialNumber() const noexcept { return m_serialNumber; }
    // Makes sSerial current with its stored calibration value (0 when none is stored) and
    // remembers it as the last one; an empty serial number is made current without either.
    void SelectSerial(std::u16string_view sSerial);

    const std::u16string& MtiType() const noexcept { return m_mtiType; }
    void MtiType(std::u16string_view sType) { m_mtiType = sType; }
    const std::u16string& FirmwareVersion() const noexcept { return m_firmwareVersion; }
    void FirmwareVersion(std::u16string_view sVersion) { m_firmwareVersion = sVersion; }

    std::int32_t CalibValue() const noexcept { return m_calibValue; }
    // Stores iVal for the current serial number. Without a serial number the value is kept here
    // only: an unnamed registry value would read as a tester without a serial number.
    void CalibValue(std::int32_t iVal);

    // Takes the identity from an "irem" reply's data: item 0 type, 1 serial number, 2 firmware. An
    // item the reply did not carry ("NO VALUE") counts as empty.
    void StoreTesterData(std::span<const Variant> avData);

    // Enters or updates this tester in the run's instrument list; the record's identifier, 0 when
    // none could be determined.
    LONG RegisterInstrument(ITestSetup* itsSetup) const;

    // When a session last stopped waiting for the tester on a port (its reply came or the wait
    // timed out). The pause before a transmission counts from there, also for the next session
    // on the same port: the tester needs the quiet line, not a quiet session.
    using Instant = std::chrono::steady_clock::time_point;
    std::optional<Instant> LastExchange(LONG lPort) const;
    void NoteExchange(LONG lPort, Instant when);

private:
    // SelectSerial without remembering the serial number.
    void MakeCurrent(std::u16string_view serial);
    void WriteInto(IMtiRecord* record) const;
    ComPtr<IMtiRecord> FindRecord(IMtiList* list) const;

    std::u16string m_serialNumber;
    std::u16string m_mtiType;
    std::u16string m_firmwareVersion;
    std::int32_t m_calibValue = 0;
    LONG m_exchangePort = 0;
    std::optional<Instant> m_lastExchange;
};

// The one shared tester data of the plug-in, created (and initialised) by the first call.
CVORNData& TesterData();
