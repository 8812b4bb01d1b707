// A stored element file loaded as the host loads it (the element loader and the plug-in's Load),
// then saved, loaded from that save and saved again: the second save must equal the first, or a
// stored test would change each time it is opened and stored.
#include "FuzzHost.h"

#include "workbench/framework/ElementCore.h"
#include "workbench/framework/ElementLoader.h"
#include "workbench/services/errors/LoadLog.h"
#include "workbench/services/xml/XmlDocument.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Configuration, limits and result together.
constexpr LONG saveEverything = contractValue(SaveMode::Template) | contractValue(SaveMode::ResultsOnly);

ComPtr<ITestElement> loaded(std::string_view text)
{
    const ComPtr<workbench::XmlDocument> document = make<workbench::XmlDocument>();
    if (document->loadUtf8(text) != S_OK) return nullptr;
    ComPtr<IXmlElement> root;
    if (FAILED(document->get_DocumentElement(root.put())) || !root) return nullptr;
    const ComPtr<workbench::LoadLog> log = make<workbench::LoadLog>();
    return workbench::ElementLoader::create(root.get(), log.get());
}

std::optional<std::string> saved(ITestElement* element)
{
    const ComPtr<workbench::XmlDocument> document = make<workbench::XmlDocument>();
    ComPtr<IXmlElement> stored;
    if (element->Save(document->interface<IXmlDocument>(), saveEverything, stored.put()) != S_OK || !stored)
        return std::nullopt;
    if (document->setDocumentElement(stored.get()) != S_OK) return std::nullopt;
    return document->xml();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_host::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ComPtr<ITestElement> element = loaded(fuzz_host::bytes(data, size));
    if (element) {
        const std::optional<std::string> first = saved(element.get());
        const ComPtr<ITestElement> again = first ? loaded(*first) : nullptr;
        if (first && !again) {
            std::fprintf(stderr, "stored element: its own save does not load:\n%s\n", first->c_str());
            std::abort();
        }
        const std::optional<std::string> second = again ? saved(again.get()) : std::nullopt;
        if (first && second != first) {
            std::fprintf(stderr, "stored element: the second save differs\nfirst:\n%s\nsecond:\n%s\n", first->c_str(),
                         second ? second->c_str() : "(none)");
            std::abort();
        }
    }
    fuzz_host::forgetErrors();
    return 0;
}
