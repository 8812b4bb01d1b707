// The host's container as a catalogue of N entries uses it: N elements added one by one (as the
// catalogue build and a sequence's clone add them) and the last one found by its identifier (as
// CreateTest finds an entry), each printed per element for 1,000 and 10,000 children, so that a
// cost growing faster than the count shows. The reference beside them is the bare cost of keeping
// the same N references in a vector.
#include "workbench/framework/SequenceBase.h"
#include "workbench/framework/TestElementBase.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

std::vector<ComPtr<ITestElement>> elements(LONG count)
{
    std::vector<ComPtr<ITestElement>> made;
    made.reserve(static_cast<std::size_t>(count));
    for (LONG id = 1; id <= count; ++id) {
        ComPtr<workbench::TestElementBase> element = make<workbench::TestElementBase>();
        ignore_failure(element->put_ID(id));
        made.emplace_back(element->interface<ITestElement>());
    }
    return made;
}

void perElement(benchmark::State& state, LONG count)
{
    state.counters["per_element"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}

void ReferenceVectorOfReferences(benchmark::State& state)
{
    const auto count = static_cast<LONG>(state.range(0));
    const std::vector<ComPtr<ITestElement>> children = elements(count);
    for (auto _ : state) {
        std::vector<ComPtr<ITestElement>> kept;
        for (const ComPtr<ITestElement>& child : children) kept.push_back(child);
        benchmark::DoNotOptimize(kept.data());
    }
    perElement(state, count);
}

void AddAsLastChild(benchmark::State& state)
{
    const auto count = static_cast<LONG>(state.range(0));
    const std::vector<ComPtr<ITestElement>> children = elements(count);
    for (auto _ : state) {
        const ComPtr<workbench::SequenceBase> container = make<workbench::SequenceBase>();
        for (const ComPtr<ITestElement>& child : children)
            if (FAILED(container->Add(child.get(), nullptr, workbench::relation_after))) state.SkipWithError("Add failed");
        ignore_failure(container->Detach());
    }
    perElement(state, count);
}

void FindTheLastElement(benchmark::State& state)
{
    const auto count = static_cast<LONG>(state.range(0));
    const std::vector<ComPtr<ITestElement>> children = elements(count);
    const ComPtr<workbench::SequenceBase> container = make<workbench::SequenceBase>();
    for (const ComPtr<ITestElement>& child : children)
        ignore_failure(container->Add(child.get(), nullptr, workbench::relation_after));
    for (auto _ : state) {
        ComPtr<ITestElement> found;
        ignore_failure(container->FindElement(count, found.put()));
        if (!found) state.SkipWithError("not found");
    }
    ignore_failure(container->Detach());
    perElement(state, count);
}

BENCHMARK(ReferenceVectorOfReferences)->Arg(1000)->Arg(10000);
BENCHMARK(AddAsLastChild)->Arg(1000)->Arg(10000);
BENCHMARK(FindTheLastElement)->Arg(1000)->Arg(10000);

} // namespace

BENCHMARK_MAIN();
