// The host that the fuzz targets share: an offscreen application, a registry store of its own in a
// scratch folder below the temporary folder (scripts/fuzz puts that in memory, since every write of
// the store is synced), the workbench's classes registered, the example template data installed,
// the plug-in made and initialised once and known to the host's plug-in directory. Tester clock
// intervals are scaled to their least.
#pragma once

#include "platform/automation/ComPtr.h"
#include "velmoVORN/host/HostContract.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz_host {

// Sets everything up once per process; later calls do nothing.
void start();
// The plug-in, made and initialised by start().
IPlugIn* plugIn();
// The fuzzer's bytes as text.
std::string_view bytes(const std::uint8_t* data, std::size_t size);
// Forgets pending error information, so that none is left over from one input to the next (the
// error service keeps only its latest reports).
void forgetErrors();

} // namespace fuzz_host
