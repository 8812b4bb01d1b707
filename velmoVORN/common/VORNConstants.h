// The plug-in's own constants, in one place: its identifier, its registry keys, the names of its
// stored records and the tester's error codes. Classes that name them keep their own member names
// (CVORNPlugin::PlugInID, CVORNInstrument::DeviceID, ...) as aliases of these.
#pragma once

#include "platform/automation/HResult.h"
#include "velmoVORN/host/CauseCodes.h"

#include <string_view>

namespace vorn {

// The plug-in identifier: IPlugIn ID, the identifier every test and sequence is initialised with,
// the comms device identifier of the tester's port, and the name of the plug-in's registry key.
inline constexpr std::u16string_view kPlugInId = u"VORN(IN)";

// Below HKEY_LOCAL_MACHINE: the plug-in's key (values "Configuration" and "LastMTI") and the
// subkey of lead calibrations, one value per tester serial number.
inline constexpr std::u16string_view kRegistryKey = u"Software\\Tarvo\\velmo\\VORN(IN)";
inline constexpr std::u16string_view kCalibrationKey = u"Software\\Tarvo\\velmo\\VORN(IN)\\MTI";

// The stored element of a result.
inline constexpr std::u16string_view kResultItem = u"ResultItem";

// Codes of the tester's "ERRM" reply: an unknown command word, a known word with wrong
// parameters, the command failed (to "STST": the test is not supported), and the test is not
// supported.
inline constexpr SHORT kErrmUnknownCommand = 1001;
inline constexpr SHORT kErrmWrongParameters = 1002;
inline constexpr SHORT kErrmCommandFailed = 1003;
inline constexpr SHORT kErrmTestNotSupported = 6002;

} // namespace vorn
