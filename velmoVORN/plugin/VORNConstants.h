// The plug-in's own constants, in one place: its identifier, its registry keys, the names of its
// stored records and the tester's error codes. Classes that name them keep their own member names
// (CVORNPlugin::PlugInID, CVORNInstrument::DeviceID, ...) as aliases of these.
#pragma once

#include "platform/automation/HResult.h"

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

// Why a test has no pass, as the plug-in reports it to the host's error service while the test
// runs (IErrorService ReportError, before the test tells its setup that it is done). The host
// keeps the description beside the element in its run record. Failure codes of our own.
inline constexpr HRESULT kCauseNoPort = hresult_from_bits(0x8004B101u);        // no port assigned, or it cannot be opened
inline constexpr HRESULT kCauseNoReply = hresult_from_bits(0x8004B102u);       // no answer after every transmission
inline constexpr HRESULT kCauseErrorReply = hresult_from_bits(0x8004B103u);    // the tester answered ERRM
inline constexpr HRESULT kCauseNotSupported = hresult_from_bits(0x8004B104u);  // ERRM 6002: the tester cannot measure it
inline constexpr HRESULT kCauseWrongReply = hresult_from_bits(0x8004B105u);    // another reply word, or a foreign test or lead
inline constexpr HRESULT kCauseNoReading = hresult_from_bits(0x8004B106u);     // the reading is not a number, or items are missing
inline constexpr HRESULT kCauseNotJudged = hresult_from_bits(0x8004B107u);     // the reading cannot be compared with its limit
inline constexpr HRESULT kCauseStopped = hresult_from_bits(0x8004B108u);       // stopped by the operator
inline constexpr HRESULT kCauseIncomplete = hresult_from_bits(0x8004B109u);    // a sequence's children were not all measured

} // namespace vorn
