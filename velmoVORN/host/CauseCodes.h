// The codes with which the plug-in tells the host why a test has no pass. Both sides speak them:
// the plug-in reports them through the host's error service, the host's run keeps and shows them.
#pragma once

#include "platform/automation/HResult.h"

namespace vorn {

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
