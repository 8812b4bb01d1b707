// Template data through the catalogue builder, as the plug-in reads it from the registry. Every
// text either builds a catalogue or fails through the plug-in's error convention; a built
// catalogue is walked to its last entry.
#include "FuzzHost.h"

#include "platform/automation/Conversions.h"
#include "platform/automation/Errors.h"
#include "velmoVORN/plugin/CatalogueBuilder.h"

#include <cstdint>

namespace {

void walk(ITestContainer* container, int depth)
{
    LONG count = 0;
    if (!container || depth > CatalogueBuilder::MaxDepth + 1 || FAILED(container->get_Count(&count))) return;
    for (LONG index = 1; index <= count; ++index) {
        ComPtr<ITestElement> entry;
        if (FAILED(container->get_item(index, entry.put())) || !entry) continue;
        LONG id = 0;
        ignore_failure(entry->get_ID(&id));
        if (const ComPtr<ITestContainer> members = entry.as<ITestContainer>()) walk(members.get(), depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_host::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ComPtr<ITestContainer> root;
    if (CatalogueBuilder::build(automation::toUtf16(fuzz_host::bytes(data, size)), root) == S_OK) walk(root.get(), 0);
    fuzz_host::forgetErrors();
    return 0;
}
