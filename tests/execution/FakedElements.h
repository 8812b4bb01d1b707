// A test and a sequence on fake bases, which record what the element forwards to them.
#pragma once

#include "ExecutionTestSupport.h"
#include "FakeElementBase.h"
#include "FakeSequenceBase.h"

#include "velmoVORN/execution/CVORNSequence.h"
#include "velmoVORN/execution/CVORNTestElement.h"

struct FakedTest {
    ComPtr<CVORNTestElement> test = execution_test::newTest(610);
    ComPtr<FakeElementBase> base = make<FakeElementBase>();
    FakedTest() { test->SetBase(ComPtr<ITestElementBase>(base.get())); }
};

struct FakedSequence {
    ComPtr<CVORNSequence> sequence = execution_test::newSequence(100);
    ComPtr<FakeSequenceBase> base = make<FakeSequenceBase>();
    FakedSequence() { sequence->SetBase(ComPtr<ISequenceBase>(base.get())); }
};
