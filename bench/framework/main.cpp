// The host's container as a catalogue of N entries uses it: N elements added one by one (as the
// catalogue build and a sequence's clone add them) and the last one found by its identifier (as
// CreateTest finds an entry), each printed per element for 1,000 and 10,000 children, so that a
// cost growing faster than the count shows. The reference beside them is the bare cost of keeping
// the same N references in a vector.
//
// The same per-element figures for the ways a user edits a template: each element added right
// after the one added before it (a position by relative), every child removed again, and a chain
// N levels deep grown at its bottom, where Add asks whether the new child is an ancestor.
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

void AddAfterThePreviousChild(benchmark::State& state)
{
    const auto count = static_cast<LONG>(state.range(0));
    const std::vector<ComPtr<ITestElement>> children = elements(count);
    for (auto _ : state) {
        const ComPtr<workbench::SequenceBase> container = make<workbench::SequenceBase>();
        ITestElement* previous = nullptr;
        for (const ComPtr<ITestElement>& child : children) {
            if (FAILED(container->Add(child.get(), previous, workbench::relation_after))) state.SkipWithError("Add failed");
            previous = child.get();
        }
        ignore_failure(container->Detach());
    }
    perElement(state, count);
}

void RemoveEveryChild(benchmark::State& state)
{
    const auto count = static_cast<LONG>(state.range(0));
    const std::vector<ComPtr<ITestElement>> children = elements(count);
    for (auto _ : state) {
        state.PauseTiming();
        const ComPtr<workbench::SequenceBase> container = make<workbench::SequenceBase>();
        for (const ComPtr<ITestElement>& child : children)
            ignore_failure(container->Add(child.get(), nullptr, workbench::relation_after));
        state.ResumeTiming();
        // From the last child back to the first, so that the vector's own moves cost nothing.
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            if (FAILED(container->Remove(child->get()))) state.SkipWithError("Remove failed");
    }
    perElement(state, count);
}

void GrowAChainAtItsBottom(benchmark::State& state)
{
    const auto count = static_cast<LONG>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<ComPtr<workbench::SequenceBase>> levels;
        levels.reserve(static_cast<std::size_t>(count));
        for (LONG level = 0; level < count; ++level) levels.push_back(make<workbench::SequenceBase>());
        state.ResumeTiming();
        for (std::size_t level = 1; level < levels.size(); ++level) {
            ITestElement* const child = levels[level]->interface<ITestElement>();
            ITestElement* const parent = levels[level - 1]->interface<ITestElement>();
            if (FAILED(levels[level - 1]->Add(child, nullptr, workbench::relation_after))) state.SkipWithError("Add failed");
            // The container's owner links the child, as a plug-in sequence does after Add.
            ignore_failure(child->putref_Parent(parent));
        }
        state.PauseTiming();
        // Taken apart from the top, so that no release runs through every level.
        for (const ComPtr<workbench::SequenceBase>& level : levels) ignore_failure(level->Detach());
        state.ResumeTiming();
    }
    perElement(state, count);
}

BENCHMARK(ReferenceVectorOfReferences)->Arg(1000)->Arg(10000);
BENCHMARK(AddAsLastChild)->Arg(1000)->Arg(10000);
BENCHMARK(FindTheLastElement)->Arg(1000)->Arg(10000);
BENCHMARK(AddAfterThePreviousChild)->Arg(1000)->Arg(10000);
BENCHMARK(RemoveEveryChild)->Arg(1000)->Arg(10000);
BENCHMARK(GrowAChainAtItsBottom)->Arg(1000)->Arg(10000);

} // namespace

BENCHMARK_MAIN();
